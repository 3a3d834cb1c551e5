-- draw_peer_bench's scene in LÖVE: N sprites of one image at the places the
-- bench's own generator gives (the same numbers as in the engine's run),
-- drawn for WARMUP untimed and FRAMES timed frames (each part cut short
-- after SECONDS, once 10 frames are done); prints "RESULT mean p50 p95
-- faults" (ms per frame, minor page faults per timed frame) and quits.
--
--   love bench/love_sprites N SIZE IMAGE WARMUP FRAMES SECONDS

-- An error ends the run with its message on standard error, instead of
-- LÖVE's error screen, which waits for a key.
function love.errorhandler(message)
    io.stderr:write("love_sprites: " .. tostring(message) .. "\n" .. debug.traceback() .. "\n")
    return function() return 1 end
end

local function minorFaults()
    local file = io.open("/proc/self/stat", "r")
    if not file then return 0 end
    local stat = file:read("*a")
    file:close()
    local fields = {}
    for field in stat:sub(stat:find("%)[^)]*$") + 2):gmatch("%S+") do
        fields[#fields + 1] = field
    end
    return tonumber(fields[8]) or 0
end

function love.run()
    local args = love.arg.parseGameArguments(arg)
    local count, size = tonumber(args[1]), tonumber(args[2])
    local path = args[3]
    local warmup, frames = tonumber(args[4]), tonumber(args[5])
    local seconds = tonumber(args[6]) or 1e9

    local file = assert(io.open(path, "rb"))
    local bytes = file:read("*a")
    file:close()
    local data = love.image.newImageData(love.filesystem.newFileData(bytes, "sprite.png"))
    -- Mipmapped and filtered linearly within and between levels, as the
    -- engine's sprite sheets are.
    local image = love.graphics.newImage(data, {mipmaps = true})
    image:setFilter("linear", "linear")
    image:setMipmapFilter("linear")

    -- The bench's generator: x = x * 1664525 + 1013904223 mod 2^32, and a
    -- value in [0, range) from its bits 8 and up.
    local state = 12345
    local function nextPlace(range)
        state = (state * 1664525 + 1013904223) % 4294967296
        return math.floor(state / 256) % range
    end
    local xs, ys = {}, {}
    for i = 1, count do
        xs[i] = nextPlace(800 - size + 1)
        ys[i] = nextPlace(600 - size + 1)
    end

    local draw = love.graphics.draw
    return function()
        local times = {}
        local faults = 0
        local function drawFrame()
            love.event.pump()
            for _ in love.event.poll() do end
            love.graphics.origin()
            love.graphics.clear(0.1, 0.1, 0.15)
            for i = 1, count do
                draw(image, xs[i], ys[i])
            end
            love.graphics.present()
        end
        local started = love.timer.getTime()
        for frame = 1, warmup do
            drawFrame()
            if frame >= 10 and love.timer.getTime() - started > seconds then break end
        end
        faults = minorFaults()
        started = love.timer.getTime()
        for frame = 1, frames do
            local start = love.timer.getTime()
            drawFrame()
            times[#times + 1] = (love.timer.getTime() - start) * 1000.0
            if frame >= 10 and love.timer.getTime() - started > seconds then break end
        end
        faults = minorFaults() - faults
        local sum = 0
        for _, t in ipairs(times) do sum = sum + t end
        table.sort(times)
        local p95 = times[math.min(#times, math.floor(#times * 95 / 100) + 1)]
        io.write(string.format("RESULT %.4f %.4f %.4f %.2f\n", sum / #times, times[math.floor(#times / 2) + 1], p95,
                               faults / #times))
        io.flush()
        return 0
    end
end
