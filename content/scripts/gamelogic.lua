-- The demo game: a main menu, a level select, three levels to play with a launcher, the
-- result of each level, and the settings. The engine runs this file with the game
-- object's table as its environment: the engine's functions are globals here, and the
-- functions defined here at top level are the ones the engine calls by name.

-- The standard library lives in the interpreter's own globals; names this table lacks
-- are looked up there.
_G.setmetatable( this, { __index = _G } )

local UNITS = 20                 -- scene units per physics unit
local LAUNCHER_X, LAUNCHER_Y = 16, -3
local MAX_PULL = 4               -- physics units
-- physics units left of the launcher kept in view: a full pull to the left, the pulled
-- ball and a little room stay inside the window at every zoom
local FRAME_MARGIN = MAX_PULL + 1
local LAUNCH_POWER = 5.5         -- speed per unit of pull
local GRAVITY = 20
local SHOT_TIME_LIMIT = 15       -- seconds before a shot ends even if things still move
local GROUND_SCREEN_MARGIN = 90  -- pixels of ground below the scene's y = 0
local MAX_SCALE = 2
local STAR_DELAY = 0.4           -- seconds between the stars appearing on the result
local LEVEL_COUNT = 3
local MENU_THEME = "meadow"
local TEXTS = "TEXTS_BASIC"
local RAW = "RAW"                -- no text set of that name: strings are drawn as given
local LEVEL_PROBLEM_TIME = 6     -- seconds the level select says that a level failed

local state = "menu"
local stateTime = 0
local sessionTime = 0
local localeApplied = false
local musicId = -1
local soundAvailable = false
local levelProblemUntil = nil    -- session time until which the level select tells of a failed level
local levelProblemText = nil     -- what it tells: the text of the way the level failed
local loadedSounds = {}          -- keys of the sounds that can play

-- The level being played.
local level = nil

-- The first error raised while the level plays, its first line: the level is stopped at
-- the end of the frame it was raised in.
local levelFault = nil

-- The camera, in physics units for the centre and as a world scale.
local camera = { x = 25, scale = 1, left = 0, top = 0 }


---------------------------------------------------------------------------------------
-- Helpers
---------------------------------------------------------------------------------------

local function log( ... )
	io.write( string.format(...) .. "\n" )
	io.flush()
end

-- Services that a platform may not offer must not stop the game.
local function try( f, ... )
	local ok, err = pcall( f, ... )
	if not ok then
		print( "call failed: " .. tostring(err) .. "\n" )
	end
end

local function sortedKeys( t )
	local keys = {}
	for k in pairs( t or {} ) do
		keys[#keys + 1] = k
	end
	table.sort( keys )
	return keys
end

local function clamp( v, lo, hi )
	if v < lo then return lo end
	if v > hi then return hi end
	return v
end

local function levelKey( n )
	return "level" .. n
end

local function playSound( key, volume )
	if loadedSounds[key] and settings.audioEnabled ~= false then
		res.playAudio( key, volume or 1 )
	end
end

-- The achievements file names each achievement with the id the game service knows it by.
local function unlock( name )
	local entry = type( achievements ) == "table" and achievements[name]
	if type( entry ) == "table" and entry.id then
		try( unlockAchievement, entry.id, "100" )
	end
end

local function saveSettings()
	saveLuaFile( "settings.lua", "settings", true )
end

-- Screen pixels from physics units, and back.
local function toScreen( x, y )
	return (x * UNITS - camera.left) * camera.scale, (y * UNITS - camera.top) * camera.scale
end

local function toWorld( sx, sy )
	return (sx / camera.scale + camera.left) / UNITS, (sy / camera.scale + camera.top) / UNITS
end

local function screenSpace()
	-- An empty rectangle that puts the default drawing state back: screen pixels.
	drawRect( 0, 0, 0, 0, 0, 0, 0, 0, false )
end

local function cameraSpace()
	setRenderState( -camera.left, -camera.top, camera.scale, camera.scale, 0, 0, 0 )
end

-- The engine clears every frame to the sky of the theme drawn in the frame before, so
-- the first frame of a new theme would show the old sky: that frame paints its own.
local skyTheme = nil              -- the theme whose sky is still to be painted

local function changeTheme( name )
	setTheme( name )
	skyTheme = name
end

local function paintNewSky()
	local theme = skyTheme and blockTable.themes[skyTheme]
	skyTheme = nil
	if type( theme ) == "table" and type( theme.color ) == "table" then
		local c = theme.color
		-- half a step up: the engine truncates the channel it computes back from the fraction
		drawRect( (c.r + 0.5) / 255, (c.g + 0.5) / 255, (c.b + 0.5) / 255, 1, 0, 0, screenWidth, screenHeight, false )
	end
end


---------------------------------------------------------------------------------------
-- Buttons
---------------------------------------------------------------------------------------

-- One release of a touch runs one button at most, also when the screen changes under it.
local releaseTaken = false

local function button( text, x, y, action, sprite )
	return { text = text, x = x, y = y, action = action, sprite = sprite or "button" }
end

local function buttonHit( b, px, py )
	local w, h = res.getSpriteBounds( b.sprite )
	return math.abs( px - b.x ) <= w / 2 and math.abs( py - b.y ) <= h / 2
end

local function drawButtons( buttons )
	for _, b in ipairs( buttons ) do
		res.drawSprite( b.sprite, b.x, b.y )
		if b.raw then
			res.drawString( RAW, b.text, b.x, b.y, "VCENTER", "HCENTER" )
		else
			res.drawString( TEXTS, b.text, b.x, b.y, "VCENTER", "HCENTER" )
		end
	end
end

-- Runs the action of the button under a released touch; true when one ran.
local function clickButtons( buttons )
	if not keyReleased.LBUTTON or releaseTaken then
		return false
	end
	for _, b in ipairs( buttons ) do
		if buttonHit( b, cursor.x, cursor.y ) then
			releaseTaken = true
			playSound( "click" )
			b.action()
			return true
		end
	end
	return false
end

local function drawStars( count, x, y )
	for i = 1, 3 do
		res.drawSprite( i <= count and "star_on" or "star_off", x + (i - 2) * 36, y )
	end
end

local function enter( newState )
	state = newState
	stateTime = 0
end


---------------------------------------------------------------------------------------
-- Scores and saved data
---------------------------------------------------------------------------------------

local function starLimits( key )
	local limits = starTable and starTable[key]
	if type( levelStarTable ) == "table" and type( levelStarTable[key] ) == "table" then
		limits = levelStarTable[key]
	end
	return limits or { 1000, 2000, 3000 }
end

local function starsFor( key, score )
	local stars = 0
	for i, limit in ipairs( starLimits(key) ) do
		if score >= limit then
			stars = i
		end
	end
	return stars
end

local function best( key )
	local entry = highscores[key]
	if type( entry ) == "table" then
		return entry.score or 0, entry.stars or 0
	end
	return 0, 0
end

-- A level can be played once the one before it has earned a star.
local function unlocked( n )
	if n < 1 or n > LEVEL_COUNT then
		return false
	end
	if n == 1 then
		return true
	end
	local _, stars = best( levelKey(n - 1) )
	return stars > 0
end

local function allLevelsWon()
	for n = 1, LEVEL_COUNT do
		local _, stars = best( levelKey(n) )
		if stars == 0 then
			return false
		end
	end
	return true
end

local function currentScore()
	if not level then
		return 0
	end
	return math.floor( scoreTable.blocks.score + level.projectileScore + level.breakScore + level.bonus )
end


---------------------------------------------------------------------------------------
-- Building a level
---------------------------------------------------------------------------------------

-- What a theme draws that is not a layer: its ground and the dots of the aim, which
-- must stand out against its sky and ground.
local function themeLook( key )
	local theme = blockTable and blockTable.themes and blockTable.themes[level and level.theme or MENU_THEME]
	local defaults = { ground = "ground", aimDots = "TRAIL_WHITE_" }
	return (type( theme ) == "table" and theme[key]) or defaults[key]
end

local function createGround()
	local g = blockTable.ground
	for i = 0, g.pieces - 1 do
		local name = "ground" .. i
		createBox( name, themeLook("ground"), g.left + (i + 0.5) * g.width, g.height / 2, g.width, g.height, 0,
			g.friction, g.restitution, true, false, 0 )
		objects.world[name].material = "ground"
	end
end

local function createBlock( name, o )
	local def = blockTable.definitions[o.definition]
	if not def then
		-- said for the level's author: where in this script it was found would not help
		error( "level object " .. name .. " names no block definition: " .. tostring(o.definition), 0 )
	end
	local material = blockTable.materials[def.material]
	local density = def.static and 0 or material.density
	createBox( name, def.sprite, o.x, o.y, def.width, def.height, density, material.friction,
		material.restitution, true, false, 1 )
	if o.angle and o.angle ~= 0 then
		setRotation( name, o.angle )
	end
	setMaterial( name, def.material )
	local t = objects.world[name]
	t.material = def.material
	t.definition = o.definition
	if not def.static then
		t.strength = o.strength or material.strength
		t.defence = material.defence
		level.blocksLeft = level.blocksLeft + 1
	end
end

-- The scale that shows the launcher and the castle across the screen; the play starts
-- centred on them.
local function frameLevel()
	local left = LAUNCHER_X - FRAME_MARGIN
	local width = (level.castle.right - left) * UNITS
	zoomLevel = clamp( screenWidth / width, 0.5, MAX_SCALE )
	level.openingScale = zoomLevel
	level.frame = { left = left, right = level.castle.right }
	camera.x = (left + level.castle.right) / 2
	-- where a touch picks up the launcher, for those who write replays
	local scale = zoomLevel
	local sx = (LAUNCHER_X * UNITS - (camera.x * UNITS - screenWidth / scale / 2)) * scale
	local sy = LAUNCHER_Y * UNITS * scale + screenHeight - GROUND_SCREEN_MARGIN
	return sx, sy
end

-- What stops the game building a level (see levelcheck.lua), or nil. Without its check
-- the game builds no level.
local function levelProblem( data )
	if type( levelCheck ) ~= "table" then
		loadLuaFileToObject( scriptPath .. "/levelcheck.lua", this, "levelCheck" )
	end
	if type( levelCheck ) ~= "table" or type( levelCheck.levelProblem ) ~= "function" then
		return "the game's level check " .. scriptPath .. "/levelcheck.lua did not load"
	end
	-- the weather of a level names one of the game's particle effects
	local effects = type( particleTable ) == "table" and particleTable.particles or nil
	return levelCheck.levelProblem( data, blockTable, effects )
end

local function buildLevel( n, data )
	objects.world = {}
	objects.joints = {}
	scoreTable = { blocks = { score = 0 } }
	level = {
		number = n,
		key = levelKey( n ),
		shots = (data.counts and data.counts.shots) or 3,
		blocksLeft = 0,
		blocksBroken = 0,
		projectileScore = 0,
		breakScore = 0,
		bonus = 0,
		shotNumber = 0,
		weather = data.weather,
		castle = data.castleCameraData or { left = 20, right = 40 },
		theme = data.theme or "meadow",
	}
	objects.theme = level.theme
	objects.counts = data.counts
	objects.levelWeather = data.weather
	objects.castleCameraData = data.castleCameraData
	changeTheme( level.theme )
	createGround()
	for _, name in ipairs( sortedKeys(data.world) ) do
		createBlock( name, data.world[name] )
	end
	for _, name in ipairs( sortedKeys(data.joints) ) do
		local joint = data.joints[name]
		joint.name = joint.name or name
		createJoint( joint )
	end
	setLevelLimits( -10, 0, 80, 0 )
	local launcherX, launcherY = frameLevel()
	setPhysicsEnabled( true )
	settings.lastLevel = level.key
	try( logAnalyticsEventWithParam, "Level started", "level", level.key )
	log( "%s started: %d blocks, %d shots, launcher on screen at %d %d", level.key, level.blocksLeft,
		level.shots, math.floor(launcherX + 0.5), math.floor(launcherY + 0.5) )
end

-- Takes the level's objects out of the world, whether or not it was ever played.
local function removeLevel()
	setPhysicsEnabled( false )
	for _, name in ipairs( sortedKeys(objects.world) ) do
		removeObject( name )
	end
	objects.world = {}
	objects.joints = {}
	clearParticlesNative()
	level = nil
	zoomLevel = 1
	-- the menus stand in their own landscape, whatever the level's was
	changeTheme( MENU_THEME )
end

local function clearLevel()
	log( "%s left", level.key )
	removeLevel()
end

-- A level that fails goes back to the level select, which tells the player for a while;
-- the details are for the level's author, in the game's output.
local function levelFailed( n, problem, text )
	log( "%s %s", levelKey(n), problem )
	levelProblemUntil = sessionTime + LEVEL_PROBLEM_TIME
	levelProblemText = text or "LEVEL_BROKEN"
	enter( "select" )
end

-- Runs a part of the play of a level. The level's data, and what the game object makes
-- of it, can raise errors in any of them that no check of the level's text foresaw: such
-- an error is that level's fault, not the game's.
-- An error raised where no level plays is the game's own, and goes on as it came.
local function playing( f, ... )
	local ok, err = pcall( f, ... )
	if not ok then
		if not level then
			error( err, 0 )
		end
		levelFault = levelFault or string.match( tostring(err), "^[^\n]*" )
	end
end

-- Takes a level whose play went wrong (an error in its play, or its physics stopped by
-- the game object's guard) out of the world, back to the level select with the reason.
-- Scores and settings are saved only where they were before, so nothing is lost. The
-- world is emptied object by object: one that will not go must not keep the rest.
local function stopLevel( reason, text )
	local n = level.number
	setPhysicsEnabled( false )
	for _, name in ipairs( sortedKeys(objects.world) ) do
		pcall( removeObject, name )
	end
	objects.world = {}
	removeLevel()
	levelFault = nil
	physicsStopped = nil
	levelFailed( n, "stopped: " .. reason, text )
end

-- Stops the level being played when its play went wrong; true when it did. The game
-- object's guard stops the physics of a level whose world runs out of bounds, and says why.
local function stopFaultyLevel()
	if not level then
		return false
	end
	if type( physicsStopped ) == "string" then
		stopLevel( physicsStopped, "LEVEL_RUNAWAY" )
	elseif levelFault then
		stopLevel( levelFault, "LEVEL_STOPPED" )
	else
		return false
	end
	return true
end

local function startLevel( n )
	if level then
		clearLevel()
	end
	levelProblemUntil = nil
	levelFault = nil
	physicsStopped = nil
	loadedObjects = nil
	local file = "levels/" .. levelKey(n)
	loadLevelFile( file, "" )
	-- 1: found in the data folder, 2: a copy in the application data; anything else
	-- means the level is not here. A build without the status query goes by what loads.
	local ok, loadStatus = pcall( getLoadStatus )
	local status = ok and loadStatus.status or 1
	if status == 1 or status == 2 then
		loadLevel( levelKey(n) )
	end
	if type( loadedObjects ) ~= "table" then
		levelFailed( n, string.format("could not be loaded (status %s)", tostring(status)) )
		return
	end
	if type( loadedObjects.world ) ~= "table" then
		levelFailed( n, string.format("could not be loaded: %s.lua has no \"world\" table of objects", file) )
		return
	end
	-- A level that names what the game does not have, or more than it can play, fails
	-- alone; the game goes on.
	local checked, problem = pcall( levelProblem, loadedObjects )
	if not checked or problem then
		problem = string.match( tostring(problem), "^[^\n]*" )
		levelFailed( n, string.format("could not be built: %s.lua: %s", file, problem) )
		return
	end
	local built, buildProblem = pcall( buildLevel, n, loadedObjects )
	if not built then
		-- it never opened: no "left" for it; the script's call stack that an error
		-- carries after its first line tells the level's author nothing
		removeLevel()
		local reason = string.match( tostring(buildProblem), "^[^\n]*" )
		levelFailed( n, string.format("could not be built: %s.lua: %s", file, reason) )
		return
	end
	enter( "aim" )
end


---------------------------------------------------------------------------------------
-- Shots
---------------------------------------------------------------------------------------

local function pullVector()
	local wx, wy = toWorld( cursor.x, cursor.y )
	local dx, dy = LAUNCHER_X - wx, LAUNCHER_Y - wy
	local length = math.sqrt( dx * dx + dy * dy )
	if length > MAX_PULL then
		dx, dy = dx * MAX_PULL / length, dy * MAX_PULL / length
		length = MAX_PULL
	end
	return dx, dy, length
end

local function launch( vx, vy )
	level.shotNumber = level.shotNumber + 1
	local name = "ball" .. level.shotNumber
	createCircle( name, "ball", LAUNCHER_X, LAUNCHER_Y, 0.5, 8, 0.5, 0.2, true, 3 )
	local t = objects.world[name]
	t.damageFactors = "ball"
	t.material = "projectile"
	setVelocity( name, vx, vy )
	level.ball = name
	level.shotTime = 0
	level.trailTime = 0
	level.hitPuff = false
	startNewTrajectory()
	playSound( "launch" )
	log( "%s shot %d: velocity %.2f %.2f", level.key, level.shotNumber, vx, vy )
	enter( "flight" )
end

local function finishLevel()
	if level.blocksLeft == 0 then
		level.bonus = level.shots * 500
	end
	local score = currentScore()
	local stars = starsFor( level.key, score )
	local won = stars > 0
	local oldScore, oldStars = best( level.key )
	local newBest = score > oldScore
	if newBest then
		highscores[level.key] = { score = score, stars = math.max( stars, oldStars ) }
		saveLuaFile( "highscores.lua", "highscores", true )
		try( postHighscore, leaderboards and leaderboards[level.key] or level.key, score, false )
	end
	if won then
		unlock( "firstWin" )
		if stars == 3 then
			unlock( "threeStars" )
		end
		if allLevelsWon() then
			unlock( "allLevels" )
		end
		playSound( "won" )
	else
		playSound( "lost" )
	end
	try( logAnalyticsEventWithParam, won and "Level won" or "Level lost", "level", level.key )
	level.result = { score = score, stars = stars, won = won, newBest = newBest, starsShown = 0 }
	log( "%s %s: score %d, stars %d, blocks broken %d, high score %d%s",
		level.key, won and "won" or "lost", score, stars, level.blocksBroken, best(level.key),
		newBest and " (new)" or "" )
	-- the world runs on under the result: the weather's particles move only while it does
	enter( "result" )
end

local function endShot()
	if level.ball then
		removeObject( level.ball )
		objects.world[level.ball] = nil
		level.ball = nil
	end
	level.shots = level.shots - 1
	log( "%s shot %d over: score %d, blocks broken %d, %d left", level.key, level.shotNumber,
		currentScore(), level.blocksBroken, level.blocksLeft )
	if level.shots <= 0 or level.blocksLeft == 0 then
		finishLevel()
	else
		enter( "aim" )
	end
end

local function ballTable()
	return level.ball and objects.world[level.ball]
end

local function updateFlight( dt )
	level.shotTime = level.shotTime + dt
	local ball = ballTable()
	if ball then
		level.trailTime = level.trailTime + dt
		if level.trailTime >= 0.05 and not level.hitPuff then
			level.trailTime = 0
			addToTrajectory( 1, ball.x * UNITS, ball.y * UNITS )
		end
		if ball.x < -10 or ball.x > 80 or ball.y > 5 then
			removeObject( level.ball )
			objects.world[level.ball] = nil
			level.ball = nil
		end
	end
	local settled = stateTime > 0.5 and not hasAwakeObjects
	if settled or level.shotTime > SHOT_TIME_LIMIT then
		endShot()
	end
end


---------------------------------------------------------------------------------------
-- Callbacks of the engine
---------------------------------------------------------------------------------------

function updateValues()
	settings.audioEnabled = settings.audioEnabled ~= false
	settings.music = settings.music ~= false
	settings.language = settings.language or "en_EN"
	zoomLevel = 1
	levelURLbase = ""
end

-- A machine without a sound device plays silently. A sound file that is missing or cannot
-- be read leaves its sound silent, and is named whether or not there is a device, so that
-- data that starts on a silent machine starts on every machine.
local function createSounds()
	local ok, err = pcall( res.createAudioOutput, 2, 16, 44100 )
	soundAvailable = ok
	if not ok then
		log( "no sound: %s", tostring(err) )
	end
	for _, sound in ipairs( loadList.sounds ) do
		if not checkForLuaFile( sound.file ) then
			log( "sound %s is silent: its file %s is missing", sound.key, sound.file )
		elseif soundAvailable then
			local created, problem = pcall( res.createAudio, sound.file, sound.key, sound.stream == true )
			if created then
				loadedSounds[sound.key] = true
			else
				log( "sound %s is silent: %s", sound.key, tostring(problem) )
			end
		end
	end
end

function createStartUpAssets()
	for _, file in ipairs( loadList.sheets ) do
		res.createSpriteSheet( file )
	end
	for _, file in ipairs( loadList.fonts ) do
		res.createBitmapFont( file )
	end
	res.useFont( "font" )
	for _, file in ipairs( loadList.texts ) do
		res.createTextGroupSet( file )
	end
	createSounds()
	setMaxWorldScale( 2 )
	enableSmoothZooming( true )
	changeTheme( MENU_THEME )
	log( "game started; best scores: %d %d %d", best(levelKey(1)), best(levelKey(2)), best(levelKey(3)) )
end

-- Broken blocks leave the world after every physics step.
local function removeBrokenBlocks()
	local broken = {}
	for name, t in pairs( objects.world ) do
		if type( t ) == "table" and t.strength and t.strength <= 0 then
			broken[#broken + 1] = name
		end
	end
	table.sort( broken )
	for _, name in ipairs( broken ) do
		local t = objects.world[name]
		particles.addParticles( "dust", 8, t.x * UNITS, t.y * UNITS, 20, 20, 0, false, false )
		level.breakScore = level.breakScore + (blockTable.breakScore[t.material] or 50)
		level.blocksLeft = level.blocksLeft - 1
		level.blocksBroken = level.blocksBroken + 1
		removeObject( name )
		objects.world[name] = nil
		playSound( "break", 0.8 )
	end
end

function removeBlocks()
	if level and not levelFault then
		playing( removeBrokenBlocks )
	end
end

local function scoreProjectileHit( projectile, other, impact, damage )
	if damage > 0 then
		level.projectileScore = level.projectileScore + damage * 10
	end
	local ball = objects.world[projectile]
	if ball and not level.hitPuff then
		level.hitPuff = true
		addPuffToTrajectory( 1, ball.x * UNITS, ball.y * UNITS )
	end
	local t = objects.world[other]
	if impact > 2 and t and blockTable.materials[t.material] then
		playSound( blockTable.materials[t.material].hitSound, clamp(impact / 20, 0.2, 1) )
	end
end

-- The two collision callbacks run inside the physics step.
function projectileCollision( projectile, other, impact, damage )
	if level and not levelFault then
		playing( scoreProjectileHit, projectile, other, impact, damage )
	end
end

function blockCollision( first, second, impact, hit )
	if hit and impact > 8 then
		playSound( "hit_wood", clamp(impact / 40, 0.1, 0.6) )
	end
end

-- The sound output stops while the game is paused; the music starts again with the first
-- frame after it resumes.
function gamePaused()
	if musicId >= 0 then
		res.stopAudio( "music" )
		musicId = -1
	end
end

function gameResumed()
end

function showSystemPopup( title, text )
	log( "%s: %s", title, text )
end

function calculatePlaytime()
	settings.playTime = math.floor( (settings.playTime or 0) + sessionTime )
end

-- The game service's callbacks: the demo shows no service views.
function enableGameCenter() end
function disableGameCenter() end
function setIndicatorPositions() end
function showAchievementPopUp() end
function hideLoadingInitGameCenter() end
function hideLoadingLeaderboards() end
function hideLoadingAchievements() end


---------------------------------------------------------------------------------------
-- Screens
---------------------------------------------------------------------------------------

local function applyLocale()
	res.loadLocale( TEXTS, settings.language )
	res.useLocale( settings.language )
end

-- Called every frame: the music starts once sound and music are on, and again after a
-- pause stopped it.
local function updateMusic()
	local wanted = loadedSounds.music and settings.audioEnabled and settings.music
	if wanted and musicId < 0 then
		musicId = res.playAudio( "music", 0.4, true, 1 )
	elseif not wanted and musicId >= 0 then
		res.stopAudio( "music" )
		musicId = -1
	end
end

local function menuBackdrop()
	camera.left = 0
	camera.top = -(screenHeight - GROUND_SCREEN_MARGIN) / camera.scale
	setTopLeft( camera.left, camera.top )
	paintNewSky()
	drawBackgroundNative()
	drawForegroundNative()
	screenSpace()
end

local menuButtons, selectButtons, settingsButtons, resultButtons, nextButton, playButtons

local function buildButtons()
	local cx = screenWidth / 2
	menuButtons = {
		button( "PLAY", cx, 330, function() enter( "select" ) end ),
		button( "SETTINGS", cx, 410, function() enter( "settings" ) end ),
		button( "QUIT", cx, 490, function() requestExit() end ),
	}
	selectButtons = {}
	for n = 1, LEVEL_COUNT do
		selectButtons[n] = button( "LEVEL_" .. n, cx + (n - 2) * 280, 330, function()
			if unlocked( n ) then
				startLevel( n )
			end
		end )
	end
	selectButtons[LEVEL_COUNT + 1] = button( "BACK", cx, 560, function() enter( "menu" ) end )
	settingsButtons = {
		button( "SOUND", cx, 280, function()
			settings.audioEnabled = not settings.audioEnabled
			updateMusic()
			saveSettings()
		end ),
		button( "MUSIC", cx, 360, function()
			-- without sound the music shows off whatever its own setting: a click there
			-- would change a setting the player cannot see
			if not settings.audioEnabled then
				return
			end
			settings.music = not settings.music
			updateMusic()
			saveSettings()
		end ),
		button( "LANGUAGE", cx, 440, function()
			settings.language = settings.language == "de_DE" and "en_EN" or "de_DE"
			applyLocale()
			saveSettings()
		end ),
		button( "BACK", cx, 560, function() enter( "menu" ) end ),
	}
	resultButtons = {
		button( "RETRY", cx - 260, 520, function() startLevel( level.number ) end ),
		button( "LEVELS", cx, 520, function() clearLevel() enter( "select" ) end ),
	}
	nextButton = button( "NEXT", cx + 260, 520, function()
		if unlocked( level.number + 1 ) then
			startLevel( level.number + 1 )
		end
	end )
	playButtons = {
		button( "BACK", screenWidth - 80, 40, function() clearLevel() enter( "select" ) end, "button_small" ),
	}
end

local function drawMenu()
	menuBackdrop()
	res.drawString( TEXTS, "TITLE", screenWidth / 2, 200, "VCENTER", "HCENTER" )
	drawButtons( menuButtons )
	clickButtons( menuButtons )
end

local function drawSelect()
	menuBackdrop()
	res.drawString( TEXTS, "SELECT_LEVEL", screenWidth / 2, 200, "VCENTER", "HCENTER" )
	if levelProblemUntil and sessionTime < levelProblemUntil then
		res.drawString( TEXTS, levelProblemText, screenWidth / 2, 250, "VCENTER", "HCENTER" )
	end
	drawButtons( selectButtons )
	for n = 1, LEVEL_COUNT do
		local b = selectButtons[n]
		if unlocked( n ) then
			local score, stars = best( levelKey(n) )
			drawStars( stars, b.x, b.y + 60 )
			res.drawString( RAW, tostring(score), b.x, b.y + 100, "VCENTER", "HCENTER" )
		else
			-- locked until the level before earns a star: greyed out
			local w, h = res.getSpriteBounds( b.sprite )
			drawRect( 0.2, 0.2, 0.25, 0.6, b.x - w / 2, b.y - h / 2, b.x + w / 2, b.y + h / 2, false )
			res.drawString( TEXTS, "LOCKED", b.x, b.y + 60, "VCENTER", "HCENTER" )
		end
	end
	clickButtons( selectButtons )
end

local function drawSettings()
	menuBackdrop()
	res.drawString( TEXTS, "SETTINGS", screenWidth / 2, 200, "VCENTER", "HCENTER" )
	drawButtons( settingsButtons )
	local x = settingsButtons[1].x + 180
	res.drawString( TEXTS, settings.audioEnabled and "ON" or "OFF", x, settingsButtons[1].y, "VCENTER", "LEFT" )
	-- without sound there is no music, whatever its own setting
	local music = settings.audioEnabled and settings.music
	res.drawString( TEXTS, music and "ON" or "OFF", x, settingsButtons[2].y, "VCENTER", "LEFT" )
	res.drawString( TEXTS, "LANGUAGE_NAME", x, settingsButtons[3].y, "VCENTER", "LEFT" )
	clickButtons( settingsButtons )
end

-- Keeps the scene at a scale whatever the wheel or the pinch did; true when they had moved it.
local function holdZoom( scale )
	local moved = zoomLevel ~= scale
	if moved or camera.scale ~= scale then
		zoomLevel = scale
		camera.scale = scale
		setWorldScale( scale )
	end
	return moved
end

-- Zoom: the wheel and the pinch move "zoomLevel"; the scene follows it.
local function updateZoom()
	-- The menus' landscape and the result, which shows the level as it ended, do not zoom,
	-- and a wheel turned over them must not zoom the next level: the engine's scale goes
	-- back at once, and they take the wheel without a smooth zoom that would still be
	-- running when a button opens the level. A smooth zoom begun before runs out first:
	-- stopped, it would go on in the next level.
	if not level or state == "result" then
		if not holdZoom( level and camera.scale or 1 ) then
			enableSmoothZooming( false )
		end
		return
	end
	-- A level opens at its own scale: a smooth zoom that was still running when it opened
	-- (a wheel turned just before a button or key) runs out held.
	if level.openingScale then
		if holdZoom( level.openingScale ) then
			return
		end
		level.openingScale = nil
	end
	enableSmoothZooming( true )
	local wanted = clamp( zoomLevel or 1, 0.5, 2 )
	zoomLevel = wanted
	if wanted ~= camera.scale then
		camera.scale = wanted
		setWorldScale( wanted )
	end
end

-- At the framing scale the launcher and the castle fill the screen; zoomed in, the camera
-- looks at the launcher while aiming, follows the ball and then looks at the castle,
-- never beyond the frame.
local function updateCamera( dt )
	local focus = (level.castle.left + level.castle.right) / 2
	if state == "aim" or state == "drag" then
		focus = LAUNCHER_X
	end
	local ball = ballTable()
	if ball then
		focus = ball.x
	end
	local half = screenWidth / camera.scale / 2 / UNITS
	local lo, hi = level.frame.left + half, level.frame.right - half
	if lo < hi then
		focus = clamp( focus, lo, hi )
	else
		focus = (level.frame.left + level.frame.right) / 2
	end
	camera.x = camera.x + (focus - camera.x) * math.min( 1, dt * 4 )
	local halfWidth = screenWidth / camera.scale / 2
	camera.left = camera.x * UNITS - halfWidth
	camera.top = -(screenHeight - GROUND_SCREEN_MARGIN) / camera.scale
	setTopLeft( camera.left, camera.top )
end

local function drawAim()
	local dx, dy, length = pullVector()
	cameraSpace()
	local vx, vy = dx * LAUNCH_POWER, dy * LAUNCH_POWER
	for i = 1, 16 do
		local t = i * 0.08
		local x = LAUNCHER_X + vx * t
		local y = LAUNCHER_Y + vy * t + 0.5 * GRAVITY * t * t
		res.drawSprite( themeLook("aimDots") .. (i % 3 + 1), x * UNITS, y * UNITS )
	end
	res.drawSprite( "ball", (LAUNCHER_X - dx) * UNITS, (LAUNCHER_Y - dy) * UNITS )
	screenSpace()
	local sx, sy = toScreen( LAUNCHER_X, LAUNCHER_Y )
	drawLine2D( sx, sy, cursor.x, cursor.y, 3, 90, 50, 20, 255 )
end

local function updateAiming()
	if state == "aim" and keyPressed.LBUTTON then
		local sx, sy = toScreen( LAUNCHER_X, LAUNCHER_Y )
		if math.abs( cursor.x - sx ) < 120 and math.abs( cursor.y - sy ) < 120 then
			enter( "drag" )
		end
	elseif state == "drag" and not keyHold.LBUTTON then
		local dx, dy, length = pullVector()
		if length < 0.5 then
			enter( "aim" )
		else
			launch( dx * LAUNCH_POWER, dy * LAUNCH_POWER )
		end
	end
end

local function spawnWeather( dt )
	local weather = level.weather
	if not weather then
		return
	end
	level.weatherDebt = (level.weatherDebt or 0) + dt * (weather.rate or 10)
	if level.weatherDebt >= 1 then
		local count = math.floor( level.weatherDebt )
		level.weatherDebt = level.weatherDebt - count
		-- the birth box is centred on the point given: a row just above the screen
		local width = screenWidth / camera.scale
		particles.addParticles( weather.effect, count, camera.left + width / 2, camera.top - 20,
			width, 10, 0, false, true )
	end
end

local function drawHud()
	screenSpace()
	res.drawString( TEXTS, "SCORE", 20, 30, "VCENTER", "LEFT" )
	res.drawString( RAW, tostring(currentScore()), 160, 30, "VCENTER", "LEFT" )
	res.drawString( TEXTS, "SHOTS", 20, 65, "VCENTER", "LEFT" )
	res.drawString( RAW, tostring(level.shots), 160, 65, "VCENTER", "LEFT" )
	local score = best( level.key )
	res.drawString( TEXTS, "HIGHSCORE", 20, 100, "VCENTER", "LEFT" )
	res.drawString( RAW, tostring(score), 160, 100, "VCENTER", "LEFT" )
	drawButtons( playButtons )
	if state == "aim" and level.shotNumber == 0 then
		res.drawString( TEXTS, "DRAG_TO_AIM", screenWidth / 2, 140, "VCENTER", "HCENTER" )
	end
end

-- The scene back to front: sky and hills, the ground with its grass, then the play
-- objects, so that the grass hides none of them.
local function drawScene()
	paintNewSky()
	drawBackgroundNative()
	drawForegroundNative()
	drawGameNative()
end

local function drawPlay( dt )
	-- Back answers in every state of the play, a shot in flight included; the level
	-- select it leads to is drawn in the same frame, so no frame shows an empty sky.
	if clickButtons( playButtons ) then
		if state == "select" then
			drawSelect()
		end
		return
	end
	if state == "aim" or state == "drag" then
		updateAiming()
	elseif state == "flight" then
		updateFlight( dt )
	end
	if not level then
		return
	end
	updateCamera( dt )
	spawnWeather( dt )
	drawScene()
	cameraSpace()
	res.drawSprite( "launcher", LAUNCHER_X * UNITS, LAUNCHER_Y * UNITS )
	if state == "drag" then
		drawAim()
	end
	drawHud()
end

-- The stars of the result appear one after the other, each with its sound.
local function revealStars( r )
	local due = math.min( r.stars, math.floor(stateTime / STAR_DELAY) )
	while r.starsShown < due do
		r.starsShown = r.starsShown + 1
		playSound( "star" )
		log( "%s star %d of %d", level.key, r.starsShown, r.stars )
	end
end

local function drawResult( dt )
	spawnWeather( dt )
	drawScene()
	cameraSpace()
	res.drawSprite( "launcher", LAUNCHER_X * UNITS, LAUNCHER_Y * UNITS )
	screenSpace()
	local cx, cy = screenWidth / 2, 330
	res.drawSprite( "panel", cx, cy )
	local r = level.result
	revealStars( r )
	res.drawString( TEXTS, r.won and "LEVEL_WON" or "LEVEL_LOST", cx, cy - 60, "VCENTER", "HCENTER" )
	res.drawString( TEXTS, "SCORE", cx - 20, cy, "VCENTER", "RIGHT" )
	res.drawString( RAW, tostring(r.score), cx + 20, cy, "VCENTER", "LEFT" )
	if r.newBest then
		res.drawString( TEXTS, "NEW_RECORD", cx, cy + 30, "VCENTER", "HCENTER" )
	end
	drawStars( r.starsShown, cx, cy + 70 )
	-- without "Next" the two buttons stand either side of the centre
	local buttons = { resultButtons[1], resultButtons[2] }
	if unlocked( level.number + 1 ) then
		buttons[3] = nextButton
		resultButtons[1].x, resultButtons[2].x = cx - 260, cx
	else
		resultButtons[1].x, resultButtons[2].x = cx - 130, cx + 130
	end
	drawButtons( buttons )
	clickButtons( buttons )
end

function update( dt )
	releaseTaken = false
	sessionTime = sessionTime + dt
	stateTime = stateTime + dt
	if not localeApplied then
		localeApplied = true
		applyLocale()
		buildButtons()
	end
	updateMusic()
	updateZoom()
	-- a level whose physics went wrong in this frame's steps is not drawn again
	stopFaultyLevel()
	-- the back key leaves a level for the level select, and a menu for the main menu
	if keyPressed.KEY_BACK then
		if level then
			clearLevel()
			enter( "select" )
		elseif state ~= "menu" then
			enter( "menu" )
		end
	end
	if state == "menu" then
		drawMenu()
	elseif state == "select" then
		drawSelect()
	elseif state == "settings" then
		drawSettings()
	elseif state == "result" then
		playing( drawResult, dt )
	else
		playing( drawPlay, dt )
	end
	-- a level stopped in this frame shows the level select at once, as Back does
	if stopFaultyLevel() then
		drawSelect()
	end
end
