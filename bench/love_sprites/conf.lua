-- The window of draw_peer_bench's LÖVE runs: 800 by 600, no vertical sync,
-- and none of the modules the sprite scene does not use.
function love.conf(t)
    t.window.title = "draw_peer_bench"
    t.window.width = 800
    t.window.height = 600
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.physics = false
    t.modules.joystick = false
    t.modules.video = false
    t.modules.touch = false
end
