-- The check a level passes before the game builds it. A level comes from the data folder,
-- from a saved copy or from the level service, and whatever its source the game must be
-- able to play it: the physics step's work grows with the objects and joints it holds and
-- with every pair of blocks that touch, so a level of many blocks heaped into one place
-- would hold the frame for seconds or minutes and take hundreds of megabytes.
--
-- The game loads this file into a table of its own; levelProblem( level, blocks, effects )
-- gives nil for a level it can build, or a text that names the reason it cannot. blocks is
-- the table of the block definitions (blocks.lua), effects the game's particle effects by
-- name (the "particles" of particles.lua).

local pairs, ipairs, type, tostring, tonumber = _G.pairs, _G.ipairs, _G.type, _G.tostring, _G.tonumber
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

-- The kinds of joint the game object makes, by "type": distance, weld, hinge, slider and
-- destroy link.
local JOINT_KINDS = { [1] = true, [2] = true, [3] = true, [4] = true, [5] = true }

-- The limits a hinge (3, angles) or a slider (4, distances) takes where the level gives
-- none, as the game object reads them.
local DEFAULT_LIMITS = { [3] = { lower = 0, upper = math.pi }, [4] = { lower = 0, upper = 5 } }

-- Bounds of the numbers a level gives. Places lie over the ground the level stands on (see
-- levelExtent); points on an object, limits and axes within as many units as the ground is
-- long. Strengths, rates and timers are many times the largest the demo's levels use
-- (weather 12 flakes a second, a destroy timer of 1.5 s); motors are bounded by what a
-- level of blocks joined by them can step within a frame (a motor of 3e38 takes the
-- solver's impulses beyond the floats).
MAX_ANGLE = 100                 -- radians an object may start turned, either way
MAX_STRENGTH = 1000000          -- damage a block takes before it breaks
MAX_SHOTS = 100
MAX_WEATHER_RATE = 1000         -- particles a second
MAX_MOTOR_SPEED = 10            -- radians a second (hinges) or units a second (sliders)
MAX_MOTOR_TORQUE = 10000        -- a hinge's torque or a slider's force: the game's default
-- Joints whose motors drive them (on, at a speed other than 0): a chain of a few dozen
-- sliders driven at the game's default force breaks the solver's numbers within seconds,
-- and a long chain of driven hinges coils into one heap.
MAX_DRIVEN_JOINTS = 16
MAX_SPRING_FREQUENCY = 30       -- hertz: half the physics step's rate
MAX_DAMPING_RATIO = 10
MAX_DESTROY_TIMER = 600         -- seconds
MAX_PLAIN_NUMBER = 1000000      -- kinds and coordinate kinds, which the game compares with small whole numbers

-- Every key the game reads from a level, with its type and its bounds: the level's own
-- settings, then each object of "world" and each joint of "joints". The game's main script
-- (gamelogic.lua: buildLevel, createBlock, frameLevel, spawnWeather) and the game object's
-- joint creation (JointDescription::read) read nothing else; a key either of them starts to
-- read belongs here first, or a level can bring it in unchecked.
--   key       the key; "keys" lists those of a table the game reads in turn
--   types     the types the game takes; a value of another type is refused
--   min, max  bounds of a number, either a number or the name of one of the level's extent
--   whole     a number must be a whole number
--   required  the game cannot build the level without it
--   said      how the reason names a value that is no finite number
-- Numbers the game object reads for a joint may also come as texts that read as numbers, as
-- the game object takes them; they are bounded as the numbers they read as.
local NUMBER, TEXT, TABLE, BOOLEAN = { number = true }, { string = true }, { table = true }, { boolean = true }
local JOINT_NUMBER = { number = true, string = true }

LEVEL_KEYS = {
	{ key = "theme", types = TEXT },               -- and one of the block definitions' themes (settingsProblem)
	{ key = "world", types = TABLE, required = true },
	{ key = "joints", types = TABLE },
	{ key = "counts", types = TABLE, keys = {
		{ key = "shots", types = NUMBER, min = 1, max = MAX_SHOTS, whole = true },
	} },
	{ key = "weather", types = TABLE, keys = {
		{ key = "effect", types = TEXT, required = true },
		{ key = "rate", types = NUMBER, min = 0, max = MAX_WEATHER_RATE },
	} },
	-- the game frames the level by both edges (frameLevel, updateCamera)
	{ key = "castleCameraData", types = TABLE, keys = {
		{ key = "left", types = NUMBER, required = true, min = "left", max = "right" },
		{ key = "right", types = NUMBER, required = true, min = "left", max = "right" },
	} },
}

OBJECT_KEYS = {
	{ key = "definition", types = TEXT, required = true },
	{ key = "x", types = NUMBER, required = true, min = "left", max = "right", said = "no place: x and y must be numbers" },
	{ key = "y", types = NUMBER, required = true, min = "top", max = "bottom", said = "no place: x and y must be numbers" },
	{ key = "angle", types = NUMBER, min = -MAX_ANGLE, max = MAX_ANGLE, said = "an angle that is no number" },
	{ key = "strength", types = NUMBER, min = 0, max = MAX_STRENGTH, said = "a strength that is no number" },
}

JOINT_KEYS = {
	{ key = "name", types = TEXT },
	{ key = "end1", types = TEXT },
	{ key = "end2", types = TEXT },
	{ key = "type", types = JOINT_NUMBER, min = -MAX_PLAIN_NUMBER, max = MAX_PLAIN_NUMBER },
	{ key = "coordType", types = JOINT_NUMBER, min = -MAX_PLAIN_NUMBER, max = MAX_PLAIN_NUMBER },
	{ key = "x1", types = JOINT_NUMBER, min = "-span", max = "span" },
	{ key = "y1", types = JOINT_NUMBER, min = "-span", max = "span" },
	{ key = "x2", types = JOINT_NUMBER, min = "-span", max = "span" },
	{ key = "y2", types = JOINT_NUMBER, min = "-span", max = "span" },
	{ key = "worldAxisX", types = JOINT_NUMBER, min = "-span", max = "span" },
	{ key = "worldAxisY", types = JOINT_NUMBER, min = "-span", max = "span" },
	{ key = "limit", types = BOOLEAN },
	{ key = "lowerLimit", types = JOINT_NUMBER, min = "-span", max = "span" },
	{ key = "upperLimit", types = JOINT_NUMBER, min = "-span", max = "span" },
	{ key = "motor", types = BOOLEAN },
	{ key = "motorSpeed", types = JOINT_NUMBER, min = -MAX_MOTOR_SPEED, max = MAX_MOTOR_SPEED },
	{ key = "maxTorque", types = JOINT_NUMBER, min = 0, max = MAX_MOTOR_TORQUE },
	-- a distance joint's table, as the game object writes it and a level editor saves it, says 1 or 0
	{ key = "collideConnected", types = { boolean = true, number = true } },
	{ key = "backAndForth", types = BOOLEAN },
	{ key = "frequency", types = JOINT_NUMBER, min = 0, max = MAX_SPRING_FREQUENCY },
	{ key = "dampingRatio", types = JOINT_NUMBER, min = 0, max = MAX_DAMPING_RATIO },
	{ key = "destroyTimer", types = JOINT_NUMBER, min = 0, max = MAX_DESTROY_TIMER },
}

-- Where a level's objects may stand: over the ground of the block definitions (the game
-- freezes objects beyond its ends), as high above it and as deep below it as it is long;
-- "span" is its length.
local function levelExtent( blocks )
	local g = type( blocks ) == "table" and type( blocks.ground ) == "table" and blocks.ground or {}
	local left, pieces, width = g.left or -10, g.pieces or 9, g.width or 10
	local span = pieces * width
	return { left = left, right = left + span, top = -span, bottom = span, span = span, ["-span"] = -span }
end

local function isFinite( v )
	return type( v ) == "number" and v == v and v ~= math.huge and v ~= -math.huge
end

-- A number's text in a reason: whole numbers without a fraction, others to the digits the
-- game's numbers hold (single precision).
local function numberText( v )
	if isFinite( v ) and v == math.floor( v ) and math.abs( v ) < 1e15 then
		return string.format( "%d", v )
	end
	return string.format( "%.7g", v )
end

local function typeNames( types )
	local names = {}
	for name in pairs( types ) do
		names[#names + 1] = name == "string" and "text" or name
	end
	table.sort( names )
	return table.concat( names, " or " )
end

-- The problem of one value under its entry, or nil. owner names the value's holder as a
-- reason begins ("level object b1", "joint j1", "it"); path is the key as the level writes it.
local function valueProblem( entry, v, owner, path, extent )
	if v == nil then
		if entry.required then
			return entry.said and owner .. " has " .. entry.said or owner .. " has no \"" .. path .. "\""
		end
		return nil
	end
	if not entry.types[type( v )] then
		if entry.said then
			return owner .. " has " .. entry.said .. (entry.said:find( ":" ) and "" or ": " .. tostring( v ))
		end
		return string.format( "%s has a %s as \"%s\", not a %s", owner, type( v ), path, typeNames(entry.types) )
	end
	if entry.min == nil then
		return nil
	end
	local n = type( v ) == "string" and tonumber( v ) or v
	if n == nil then
		-- a text that reads as no number: the game takes the key's default
		return nil
	end
	if not isFinite( n ) then
		if entry.said then
			return owner .. " has " .. entry.said .. (entry.said:find( ":" ) and "" or ": " .. tostring( v ))
		end
		return string.format( "%s has \"%s\" = %s, which is no finite number", owner, path, tostring( v ) )
	end
	local min = type( entry.min ) == "string" and extent[entry.min] or entry.min
	local max = type( entry.max ) == "string" and extent[entry.max] or entry.max
	if n < min or n > max then
		return string.format( "%s has \"%s\" = %s, beyond the bounds %s to %s", owner, path, numberText( n ),
			numberText( min ), numberText( max ) )
	end
	if entry.whole and n ~= math.floor( n ) then
		return string.format( "%s has \"%s\" = %s, which is no whole number", owner, path, numberText( n ) )
	end
	return nil
end

-- The problem of a table's keys under a list of entries, nested tables included, or nil.
-- A joint gives few of the keys a joint may have: those it leaves out cost a lookup.
local function keysProblem( entries, t, owner, prefix, extent )
	for _, entry in ipairs( entries ) do
		local v = t[entry.key]
		if v ~= nil or entry.required then
			local path = prefix == "" and entry.key or prefix .. entry.key
			local problem = valueProblem( entry, v, owner, path, extent )
			if problem then
				return problem
			end
			if entry.keys and v ~= nil then
				problem = keysProblem( entry.keys, v, owner, path .. ".", extent )
				if problem then
					return problem
				end
			end
		end
	end
	return nil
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

-- How far two boxes, their centres dx, dy apart, overlap along one axis.
local function overlapAlong( a, b, ax, ay, dx, dy )
	return extentAlong( a, ax, ay ) + extentAlong( b, ax, ay ) - math.abs( dx * ax + dy * ay )
end

-- How deep two boxes overlap: the least overlap along the axes of both boxes, which is
-- 0 or less when an axis separates them. A crowded level asks this of every pair of
-- neighbours: it makes no tables.
local function overlapDepth( a, b )
	local dx, dy = b.x - a.x, b.y - a.y
	return math.min( overlapAlong( a, b, a.ux, a.uy, dx, dy ), overlapAlong( a, b, a.vx, a.vy, dx, dy ),
		overlapAlong( a, b, b.ux, b.uy, dx, dy ), overlapAlong( a, b, b.vx, b.vy, dx, dy ) )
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

local function objectProblem( name, o, definitions, extent )
	if type( name ) ~= "string" then
		return "a level object is named by a " .. type( name ) .. ", not by a text: " .. tostring( name )
	end
	if type( o ) ~= "table" then
		return "level object " .. name .. " is a " .. type( o ) .. ", not a table"
	end
	if type( o.definition ) ~= "string" or type( definitions[o.definition] ) ~= "table" then
		return "level object " .. name .. " names no block definition: " .. tostring( o.definition )
	end
	return keysProblem( OBJECT_KEYS, o, "level object " .. name, "", extent )
end

local function jointProblem( name, j, extent )
	if type( j ) ~= "table" then
		return "joint " .. tostring( name ) .. " is a " .. type( j ) .. ", not a table"
	end
	return keysProblem( JOINT_KEYS, j, "joint " .. tostring( name ), "", extent )
end

-- The level's own settings; a theme it names must be one of the block definitions' themes.
local function settingsProblem( level, blocks, extent )
	local problem = keysProblem( LEVEL_KEYS, level, "it", "", extent )
	if problem then
		return problem
	end
	local themes = type( blocks ) == "table" and type( blocks.themes ) == "table" and blocks.themes or {}
	if level.theme ~= nil and type( themes[level.theme] ) ~= "table" then
		return "names no theme: " .. level.theme
	end
	return nil
end

-- Whether a joint's motor drives it: on (a slider's is unless it says otherwise) at a
-- speed other than 0.
local function isDriven( j )
	local motor = j.motor
	if motor == nil then
		motor = tonumber( j.type ) == 4
	end
	local speed = tonumber( j.motorSpeed )
	return motor == true and speed ~= nil and speed ~= 0
end

local function drivenProblem( joints )
	local driven = 0
	for _, j in pairs( joints ) do
		if isDriven( j ) then
			driven = driven + 1
		end
	end
	if driven > MAX_DRIVEN_JOINTS then
		return string.format( "it drives %d joints by their motors, more than the %d a level may drive", driven, MAX_DRIVEN_JOINTS )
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

-- A table's keys in an order that does not change from run to run, whatever their types:
-- numbers first, then texts, then the rest, so that a level is refused for the same reason
-- every time.
local KEY_RANK = { number = 1, string = 2 }
local function orderedKeys( t )
	local keys = {}
	for key in pairs( t ) do
		keys[#keys + 1] = key
	end
	table.sort( keys, function( a, b )
		local ra, rb = KEY_RANK[type( a )] or 3, KEY_RANK[type( b )] or 3
		if ra ~= rb then
			return ra < rb
		end
		if ra == 3 then
			return tostring( a ) < tostring( b )
		end
		return a < b
	end )
	return keys
end

-- The names the game's main script gives the joints as it builds the level (buildLevel):
-- in the order of their keys, each its "name", else the key it stands under; it writes
-- that name into the joint's table, so a table that stands under two keys is named by the
-- first and keeps that name under the second.
local function givenJointNames( joints, keys )
	local names, named = {}, {}
	for i, key in ipairs( keys ) do
		local j = joints[key]
		local name = j.name or named[j] or key
		named[j] = name
		names[i] = tostring( name )
	end
	return names
end

-- Two joints of one name: the game keeps one table a name, and the second joint to go
-- reads the table the first one's going removed.
local function jointNamesProblem( joints, keys )
	local names, first = givenJointNames( joints, keys ), {}
	for i, name in ipairs( names ) do
		if first[name] then
			return string.format( "joints %s and %s are both named %s: each joint needs a name of its own",
				tostring( keys[first[name]] ), tostring( keys[i] ), name )
		end
		first[name] = i
	end
	return nil
end

local function jointEndsProblem( key, j, world )
	local owner = "joint " .. tostring( key )
	for _, side in ipairs( { "end1", "end2" } ) do
		local name = j[side]
		if name == nil then
			return owner .. " has no \"" .. side .. "\": it joins two objects of the level's world"
		end
		if type( world[name] ) ~= "table" then
			return string.format( "%s has \"%s\" = %s, which is no object of the level's world", owner, side, name )
		end
	end
	if j.end1 == j.end2 then
		return string.format( "%s joins %s to itself: its two ends must be two objects", owner, j.end1 )
	end
	return nil
end

-- A hinge's or a slider's limits as the game object takes them: given, else its defaults.
local function jointLimitsProblem( key, j, kind )
	local defaults = DEFAULT_LIMITS[kind]
	if not defaults then
		return nil
	end
	local lower = tonumber( j.lowerLimit ) or defaults.lower
	local upper = tonumber( j.upperLimit ) or defaults.upper
	if lower > upper then
		return string.format( "joint %s has its lower limit %s above its upper limit %s", tostring( key ), numberText( lower ),
			numberText( upper ) )
	end
	return nil
end

-- What the game makes of each joint together with the level's world: a kind it makes,
-- two objects of the world to join, limits in order, and a name no other joint has. keys
-- are the joints' keys in order (orderedKeys).
local function jointRelationsProblem( joints, keys, world )
	for _, key in ipairs( keys ) do
		local j = joints[key]
		local kind = tonumber( j.type )
		if not JOINT_KINDS[kind] then
			local given = j.type == nil and "no \"type\"" or "\"type\" = " .. tostring( j.type ) .. ", which is no kind of joint"
			return string.format( "joint %s has %s: the kinds are 1 distance, 2 weld, 3 hinge, 4 slider and 5 destroy link",
				tostring( key ), given )
		end
		local problem = jointEndsProblem( key, j, world ) or jointLimitsProblem( key, j, kind )
		if problem then
			return problem
		end
	end
	return jointNamesProblem( joints, keys )
end

-- The level's settings that go together: the camera's edges in order, and weather of an
-- effect the game has.
local function settingsRelationsProblem( level, effects )
	local castle = level.castleCameraData
	if castle and castle.left > castle.right then
		return string.format( "its camera edges are out of order: \"castleCameraData.left\" = %s lies right of \"castleCameraData.right\" = %s",
			numberText( castle.left ), numberText( castle.right ) )
	end
	local weather = level.weather
	effects = type( effects ) == "table" and effects or {}
	if weather and type( effects[weather.effect] ) ~= "table" then
		local names = {}
		for name, effect in pairs( effects ) do
			if type( name ) == "string" and type( effect ) == "table" then
				names[#names + 1] = name
			end
		end
		table.sort( names )
		return string.format( "it has \"weather.effect\" = %s, which is no effect of the game's particles (%s)", weather.effect,
			#names > 0 and table.concat( names, ", " ) or "it has none" )
	end
	return nil
end

-- Whether two boxes overlap deeper than the solver eases: along every axis of both. Blocks
-- placed where they rest overlap by less along one of them, which ends the question there.
local function overlapBeyondTolerance( a, b )
	local dx, dy = b.x - a.x, b.y - a.y
	return overlapAlong( a, b, a.ux, a.uy, dx, dy ) > OVERLAP_TOLERANCE and overlapAlong( a, b, a.vx, a.vy, dx, dy ) > OVERLAP_TOLERANCE
		and overlapAlong( a, b, b.ux, b.uy, dx, dy ) > OVERLAP_TOLERANCE and overlapAlong( a, b, b.vx, b.vy, dx, dy ) > OVERLAP_TOLERANCE
end

-- Whether two of the boxes start inside each other: near enough for their outlines to
-- meet, not held apart in the physics by a joint, and deeper than the solver eases.
local function startInside( a, b, exempt )
	local dx, dy = b.x - a.x, b.y - a.y
	local reach = a.reach + b.reach
	return dx * dx + dy * dy < reach * reach and not exempt and overlapBeyondTolerance( a, b )
end

-- The first pair of blocks, in the order of their names, that start inside each other.
-- Two boxes can only meet when their centres lie nearer than their reaches together, so
-- each box is compared only with those in its own cell of a grid as wide as the two
-- largest reaches and in the eight cells around it: a level of many blocks costs a few
-- comparisons a block, not one for every pair.
local function overlapProblem( world, names, definitions, joined )
	local boxes, largest = {}, 0
	for i, name in ipairs( names ) do
		local o = world[name]
		local box = boxOf( o, definitions[o.definition] )
		box.reach = math.sqrt( box.hw * box.hw + box.hh * box.hh )
		largest = math.max( largest, box.reach )
		boxes[i] = box
	end
	local size = largest > 0 and 2 * largest or 1
	local cells, none = {}, {}
	for i, box in ipairs( boxes ) do
		box.column, box.row = math.floor( box.x / size ), math.floor( box.y / size )
		local column = cells[box.column] or {}
		cells[box.column] = column
		local cell = column[box.row] or {}
		column[box.row] = cell
		cell[#cell + 1] = i
	end
	for i, a in ipairs( boxes ) do
		local exempt = joined[names[i]] or none
		local first = nil
		for c = a.column - 1, a.column + 1 do
			local column = cells[c]
			for r = a.row - 1, a.row + 1 do
				for _, j in ipairs( column and column[r] or none ) do
					if j > i and (first == nil or j < first) and startInside( a, boxes[j], exempt[names[j]] ) then
						first = j
					end
				end
			end
		end
		if first then
			return string.format( "blocks %s and %s start inside each other (by %.2f units)", names[i], names[first],
				overlapDepth( a, boxes[first] ) )
		end
	end
	return nil
end

-- nil when the game can build the level from its table, else the reason it cannot.
function levelProblem( level, blocks, effects )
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
	local extent = levelExtent( blocks )
	local problem = settingsProblem( level, blocks, extent ) or settingsRelationsProblem( level, effects )
	if problem then
		return problem
	end
	joints = joints or {}
	local jointKeys = orderedKeys( joints )
	for _, name in ipairs( jointKeys ) do
		problem = jointProblem( name, joints[name], extent )
		if problem then
			return problem
		end
	end
	problem = drivenProblem( joints )
	if problem then
		return problem
	end
	local definitions = type( blocks ) == "table" and type( blocks.definitions ) == "table" and blocks.definitions or {}
	for _, name in ipairs( orderedKeys(world) ) do
		problem = objectProblem( name, world[name], definitions, extent )
		if problem then
			return problem
		end
	end
	problem = jointRelationsProblem( joints, jointKeys, world )
	if problem then
		return problem
	end
	return overlapProblem( world, sortedNames(world), definitions, jointPairs(joints) )
end

-- Advice for the author of a level the game builds: blocks that will not stand as placed.
-- Every block's physics box has a skin of 0.1 around its drawn box, and the solver lets two
-- skins at rest overlap by its slop of 0.05 and no more: blocks rest 0.15 apart, from each
-- other and from the ground's top at y = 0. Blocks placed nearer are pushed apart as the
-- level opens: a tower of four 1x1 blocks set edge to edge on the ground rises 0.6 units
-- (12 pixels). Those placed farther apart drop the difference.
REST_GAP = 0.15

-- Rounding in a level's numbers: a fifth of a pixel.
local ADVICE_ROUNDING = 0.01
-- Texts of advice given for a level; the rest are counted.
local ADVICE_TEXTS = 8

local function adviceCorners( o, def )
	local angle = o.angle or 0
	local c, s = _G.math.cos( angle ), _G.math.sin( angle )
	local hw, hh = def.width / 2, def.height / 2
	local corners = {}
	for i, k in _G.ipairs( { {-1, -1}, {1, -1}, {1, 1}, {-1, 1} } ) do
		local px, py = k[1] * hw, k[2] * hh
		corners[i] = { x = o.x + c * px - s * py, y = o.y + s * px + c * py }
	end
	return corners
end

local function pointToSegment( p, a, b )
	local dx, dy = b.x - a.x, b.y - a.y
	local length2 = dx * dx + dy * dy
	local t = length2 > 0 and ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 or 0
	t = _G.math.max( 0, _G.math.min(1, t) )
	local ex, ey = a.x + t * dx - p.x, a.y + t * dy - p.y
	return _G.math.sqrt( ex * ex + ey * ey )
end

-- How deep two convex outlines overlap along the axis that separates them best: 0 or
-- less when they do not overlap.
local function cornersOverlap( a, b )
	local depth = _G.math.huge
	for _, poly in _G.ipairs( { a, b } ) do
		for i = 1, 4 do
			local p, q = poly[i], poly[i % 4 + 1]
			local nx, ny = q.y - p.y, p.x - q.x
			local minA, maxA, minB, maxB = _G.math.huge, -_G.math.huge, _G.math.huge, -_G.math.huge
			for j = 1, 4 do
				local pa, pb = a[j].x * nx + a[j].y * ny, b[j].x * nx + b[j].y * ny
				minA, maxA = _G.math.min( minA, pa ), _G.math.max( maxA, pa )
				minB, maxB = _G.math.min( minB, pb ), _G.math.max( maxB, pb )
			end
			local length = _G.math.sqrt( nx * nx + ny * ny )
			if length > 0 then
				depth = _G.math.min( depth, (_G.math.min(maxA, maxB) - _G.math.max(minA, minB)) / length )
			end
		end
	end
	return depth
end

-- The gap between two drawn boxes; less than 0 by the depth they overlap.
local function cornersGap( a, b )
	local depth = cornersOverlap( a, b )
	if depth > 0 then
		return -depth
	end
	local gap = _G.math.huge
	for _, pair in _G.ipairs( { {a, b}, {b, a} } ) do
		local from, to = pair[1], pair[2]
		for i = 1, 4 do
			for j = 1, 4 do
				gap = _G.math.min( gap, pointToSegment(from[i], to[j], to[j % 4 + 1]) )
			end
		end
	end
	return gap
end

local function spacing( gap )
	if gap < -ADVICE_ROUNDING then
		return _G.string.format( "overlap by %.2f", -gap )
	end
	return _G.string.format( "are %.2f apart", _G.math.max(0, gap) )
end

-- Where a block's lowest corner is, seen from the ground's top (y grows downwards).
local function groundSpacing( bottom )
	if bottom > ADVICE_ROUNDING then
		return _G.string.format( "reaches %.2f into the ground", bottom )
	end
	return _G.string.format( "stands %.2f above the ground", _G.math.max(0, -bottom) )
end

-- Two blocks that collide: not both fixed, and no joint between them that keeps them from
-- colliding (the joint types 1 to 4 do unless they say otherwise).
local function collideInPlay( nameA, nameB, defA, defB, joints )
	if defA.static and defB.static then
		return false
	end
	for _, j in _G.pairs( joints ) do
		if _G.type( j ) == "table" and (j.type == 1 or j.type == 2 or j.type == 3 or j.type == 4) and j.collideConnected ~= true
				and ((j.end1 == nameA and j.end2 == nameB) or (j.end1 == nameB and j.end2 == nameA)) then
			return false
		end
	end
	return true
end

-- nil, or the texts of what will not stand as placed: blocks nearer to each other or to
-- the ground than REST_GAP, which the physics pushes apart as the level opens. Given only
-- for a level that levelProblem passes.
function levelAdvice( level, blocks )
	local world, joints = level.world, _G.type( level.joints ) == "table" and level.joints or {}
	local definitions = blocks.definitions
	local ground = _G.type( blocks.ground ) == "table" and blocks.ground or nil
	local names = {}
	for name in _G.pairs( world ) do
		names[#names + 1] = name
	end
	_G.table.sort( names )
	local shapes = {}
	for i, name in _G.ipairs( names ) do
		local o = world[name]
		local def = definitions[o.definition]
		local corners = adviceCorners( o, def )
		shapes[i] = { name = name, def = def, corners = corners, x = o.x, y = o.y,
			reach = _G.math.sqrt( def.width * def.width + def.height * def.height ) / 2 }
	end
	local texts, more = {}, 0
	local function advise( text )
		if #texts < ADVICE_TEXTS then
			texts[#texts + 1] = text
		else
			more = more + 1
		end
	end
	local near = REST_GAP - ADVICE_ROUNDING
	for i, a in _G.ipairs( shapes ) do
		if ground and not a.def.static then
			local bottom = -_G.math.huge
			for _, p in _G.ipairs( a.corners ) do
				bottom = _G.math.max( bottom, p.y )
			end
			local left, right = ground.left, ground.left + ground.pieces * ground.width
			if -bottom < near and a.x > left and a.x < right then
				advise( _G.string.format( "block %s %s and needs to stand %.2f above it: the game pushes it up as the level opens",
					a.name, groundSpacing(bottom), REST_GAP ) )
			end
		end
		for j = i + 1, #shapes do
			local b = shapes[j]
			local dx, dy = b.x - a.x, b.y - a.y
			local reach = a.reach + b.reach + REST_GAP
			if dx * dx + dy * dy < reach * reach and collideInPlay( a.name, b.name, a.def, b.def, joints ) then
				local gap = cornersGap( a.corners, b.corners )
				if gap < near then
					advise( _G.string.format( "blocks %s and %s %s and need to be %.2f apart: the game pushes them apart as the level opens",
						a.name, b.name, spacing(gap), REST_GAP ) )
				end
			end
		end
	end
	if more > 0 then
		texts[#texts + 1] = _G.string.format( "and %d more blocks or pairs of blocks less than %.2f apart", more, REST_GAP )
	end
	if #texts == 0 then
		return nil
	end
	return texts
end
