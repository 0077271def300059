-- Benchmark scene: 500 dynamic 1x1 boxes dropped on a ground, each drawn as a turned
-- sprite through the scene drawing. Run with: qo-game --data FOLDER --headless --frames 600
_G.setmetatable( this, { __index = _G } )

local COLUMNS, ROWS = 25, 20

function updateValues()
end

function createStartUpAssets()
	res.createSpriteSheet( "images/blocks.qo3d" )
	objects.world = {}
	objects.joints = {}
	scoreTable = { blocks = { score = 0 } }
	blockTable = { damageFactors = {} }
	createBox( "ground", "", 20, 0.5, 80, 1, 0, 0.9, 0.1, true, false, 0 )
	for row = 1, ROWS do
		for column = 1, COLUMNS do
			local name = "box" .. row .. "_" .. column
			-- every other row is shifted half a box, so the pile tumbles
			local x = 6 + column * 1.1 + (row % 2) * 0.5
			local y = -2 - row * 1.1
			createBox( name, "wood_1x1", x, y, 1, 1, 1, 0.6, 0.1, true, false, 1 )
		end
	end
	setTopLeft( 0, -700 )
	setWorldScale( 1 )
	setBGColor( 120, 160, 200 )
	setPhysicsEnabled( true )
end

function removeBlocks()
end

function projectileCollision()
end

function blockCollision()
end

function calculatePlaytime()
end

function gamePaused()
end

function gameResumed()
end

function update( dt )
	drawGameNative()
end
