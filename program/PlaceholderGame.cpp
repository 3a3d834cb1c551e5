// TEMPORARY: remove this file when the game logic brings the real CreateGame.
//
// Until then the program runs this stand-in: the game's display settings, an
// application at 60 frames a second with the limiter on, the game's title
// and icon, and a frame that only clears the screen.

#include "Engine_RenderingApplication.h"
#include "Engine_Run.h"

#include "PAL_FileSystem.h"

namespace
{
    class PlaceholderGame : public Engine::RenderingApplication
    {
    public:
        explicit PlaceholderGame(const Engine::ApplicationSettings& settings)
            : Engine::RenderingApplication(settings)
        {
            SetDesiredFrameRate(60.0);
            LockFrameRate(true);
            GetWindow().SetTitle("Duskvale");
            Core::String icon(PAL::GetExecutableDirectory());
            icon += "\\Resources\\GameIcon\\GameIcon.ico";
            GetWindow().SetIcon(icon);
        }

        // A dusk tone rather than black, so that the window shows against a
        // black desktop.
        void Tick() override { GetRenderer()->ClearBuffers(Math::Color(0.10f, 0.08f, 0.14f, 1.0f), 1.0f, 0); }
    };
}

void CreateGame(Core::SmartPointer<Engine::Application>& application, const char*)
{
    Engine::ApplicationSettings settings = {800, 600, 85, 0, true, true};
    application = new (__FILE__, __LINE__) PlaceholderGame(settings);
}
