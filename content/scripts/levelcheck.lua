-- The check a level passes before the game builds it. A level comes from the data folder,
-- from a saved copy or from the level service, and whatever its source the game must be
-- able to play it: the physics step's work grows with the objects and joints it holds and
-- with every pair of blocks that touch, so a level of many blocks heaped into one place
-- would hold the frame for seconds or minutes and take hundreds of megabytes.
--
-- The game loads this file into a table of its own; levelProblem( level, blocks ) gives nil
-- for a level it can build, or a text that names the reason it cannot.

local pairs, ipairs, type, tostring = _G.pairs, _G.ipairs, _G.type, _G.tostring
local math, string, table = _G.math, _G.string, _G.table

-- The demo's levels hold about a dozen objects and a couple of joints; a few hundred of
-- each still step well within a frame.
MAX_OBJECTS = 256
MAX_JOINTS = 256

-- Blocks are placed where they rest: boxes that meet edge to edge, whose physics skins
-- (0.1 around each box) already overlap and which the solver eases apart to the overlap it
-- allows between resting bodies, its slop of 0.05. Boxes that overlap by no more than that
-- slop still rest against each other as placed, rounding in a level's numbers included;
-- deeper, one block starts inside the other and the solver has to push them apart.
OVERLAP_TOLERANCE = 0.05

-- Joint types that join two bodies in the physics; two bodies so joined do not collide
-- unless the joint says so, and may overlap.
local PHYSICAL_JOINTS = { [1] = true, [2] = true, [3] = true, [4] = true }

local function isFinite( v )
	return type( v ) == "number" and v == v and v ~= math.huge and v ~= -math.huge
end

local function count( t )
	local n = 0
	for _ in pairs( t ) do
		n = n + 1
	end
	return n
end

-- The block's drawn box: centre, half sizes and its two axes.
local function boxOf( o, def )
	local angle = o.angle or 0
	local c, s = math.cos( angle ), math.sin( angle )
	return { x = o.x, y = o.y, hw = def.width / 2, hh = def.height / 2, ux = c, uy = s, vx = -s, vy = c }
end

local function extentAlong( b, ax, ay )
	return b.hw * math.abs( b.ux * ax + b.uy * ay ) + b.hh * math.abs( b.vx * ax + b.vy * ay )
end

-- How deep two boxes overlap: the least overlap along the axes of both boxes, which is
-- 0 or less when an axis separates them.
local function overlapDepth( a, b )
	local dx, dy = b.x - a.x, b.y - a.y
	local depth = math.huge
	for _, axis in pairs( { {a.ux, a.uy}, {a.vx, a.vy}, {b.ux, b.uy}, {b.vx, b.vy} } ) do
		local ax, ay = axis[1], axis[2]
		local d = extentAlong( a, ax, ay ) + extentAlong( b, ax, ay ) - math.abs( dx * ax + dy * ay )
		if d < depth then
			depth = d
		end
	end
	return depth
end

-- joined[a][b] for every pair of objects that a physical joint holds together without
-- collisions (names may be long: no texts are made of them).
local function jointPairs( joints )
	local joined = {}
	local function join( a, b )
		joined[a] = joined[a] or {}
		joined[a][b] = true
	end
	for _, j in pairs( joints ) do
		if type( j ) == "table" and PHYSICAL_JOINTS[j.type] and j.collideConnected ~= true
				and type( j.end1 ) == "string" and type( j.end2 ) == "string" then
			join( j.end1, j.end2 )
			join( j.end2, j.end1 )
		end
	end
	return joined
end

local function objectProblem( name, o, definitions )
	if type( name ) ~= "string" then
		return "a level object is named by a " .. type( name ) .. ", not by a text: " .. tostring( name )
	end
	if type( o ) ~= "table" then
		return "level object " .. name .. " is a " .. type( o ) .. ", not a table"
	end
	if type( o.definition ) ~= "string" or type( definitions[o.definition] ) ~= "table" then
		return "level object " .. name .. " names no block definition: " .. tostring( o.definition )
	end
	if not isFinite( o.x ) or not isFinite( o.y ) then
		return "level object " .. name .. " has no place: x and y must be numbers"
	end
	if o.angle ~= nil and not isFinite( o.angle ) then
		return "level object " .. name .. " has an angle that is no number: " .. tostring( o.angle )
	end
	if o.strength ~= nil and not isFinite( o.strength ) then
		return "level object " .. name .. " has a strength that is no number: " .. tostring( o.strength )
	end
	return nil
end

local function sortedNames( world )
	local names = {}
	for name in pairs( world ) do
		names[#names + 1] = name
	end
	table.sort( names )
	return names
end

local function overlapProblem( world, names, definitions, joined )
	local boxes = {}
	for i, name in ipairs( names ) do
		local o = world[name]
		local box = boxOf( o, definitions[o.definition] )
		box.reach = math.sqrt( box.hw * box.hw + box.hh * box.hh )
		boxes[i] = box
	end
	for i = 1, #boxes do
		local a = boxes[i]
		for j = i + 1, #boxes do
			local b = boxes[j]
			local dx, dy = b.x - a.x, b.y - a.y
			local reach = a.reach + b.reach
			local exempt = joined[names[i]] and joined[names[i]][names[j]]
			if dx * dx + dy * dy < reach * reach and not exempt then
				local depth = overlapDepth( a, b )
				if depth > OVERLAP_TOLERANCE then
					return string.format( "blocks %s and %s start inside each other (by %.2f units)", names[i], names[j], depth )
				end
			end
		end
	end
	return nil
end

-- nil when the game can build the level from its table, else the reason it cannot.
function levelProblem( level, blocks )
	if type( level ) ~= "table" or type( level.world ) ~= "table" then
		return "it has no \"world\" table of objects"
	end
	local world, joints = level.world, level.joints
	if joints ~= nil and type( joints ) ~= "table" then
		return "its \"joints\" are a " .. type( joints ) .. ", not a table"
	end
	local objects = count( world )
	if objects > MAX_OBJECTS then
		return string.format( "it holds %d objects, more than the %d a level may hold", objects, MAX_OBJECTS )
	end
	local jointCount = joints and count( joints ) or 0
	if jointCount > MAX_JOINTS then
		return string.format( "it holds %d joints, more than the %d a level may hold", jointCount, MAX_JOINTS )
	end
	for name, j in pairs( joints or {} ) do
		if type( j ) ~= "table" then
			return "joint " .. tostring( name ) .. " is a " .. type( j ) .. ", not a table"
		end
	end
	local definitions = type( blocks ) == "table" and type( blocks.definitions ) == "table" and blocks.definitions or {}
	for name, o in pairs( world ) do
		local problem = objectProblem( name, o, definitions )
		if problem then
			return problem
		end
	end
	return overlapProblem( world, sortedNames(world), definitions, jointPairs(joints or {}) )
end
