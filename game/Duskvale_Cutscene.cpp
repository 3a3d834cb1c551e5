/*
 * Runs a paged report cutscene through movementSM, with page methods typing lines into the
 * "caption" object. Update steps the machine and lets Escape jump one page ahead through the Skips
 * table. It also fades the "ending" object toward 0.8, or down to 0, by a fixed step each update,
 * depending on endingFadeIn; the PATIENT page sets that flag and the END page clears it. Save and
 * Load handle the level and then the machine, in the same order.
 */
#include "Duskvale_Cutscene.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"
#include "Duskvale_GUIText.h"
#include "Duskvale_GameState.h"
#include "Duskvale_Keys.h"
#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Text.h"

namespace Duskvale
{
const char* const CutscenePatientText = "NAME:\nJ. R. HALLOWAY";
const char* const CutsceneNextOfKinText = "NEXT-OF-KIN:\nM. E. HALLOWAY,\nSPOUSE";
} // namespace Duskvale

namespace
{
// Escape moves on to the page after the one shown; STATUS and END stay.
struct SkipForm
{
    const char* from;
    const char* to;
};
// Each `from` appears once and the search stops at the first match, so one press moves exactly one
// page.
const SkipForm Skips[] = {
    {"FILE", "PATIENT"},   {"PATIENT", "VESK"}, {"VESK", "VICTIM"},
    {"VICTIM", "SYMPTOM"}, {"SYMPTOM", "NOK"},  {"NOK", "STATUS"},
};

const float EndingTop = 0.8f;
const float EndingInStep = 0.005f;
const float EndingOutStep = 0.01f;
// The caption counts as gone at this opacity.
const float CaptionGone = 0.01f;
const float MusicFadeSeconds = 2.0f;

void Type(const char* text)
{
    if (GUICaption* caption = FindObject<GUICaption>("caption"))
        caption->SetCaption(Core::String(text));
}
} // namespace

Cutscene::Cutscene() : endingFadeIn(false)
{
    BuildMovementSM();
}

Cutscene::~Cutscene() = default;

DUSKVALE_CLASS_FUNCTIONS(Cutscene)

void Cutscene::Save(Core::File* file)
{
    Lumora::Level::Save(file);
    movementSM.Save(file);
}

void Cutscene::Load(Core::File* file)
{
    Lumora::Level::Load(file);
    movementSM.Load(file);
}

void Cutscene::OnStart()
{
    endingFadeIn = false;
}

void Cutscene::Update(float dt)
{
    // The machine runs before Escape is checked, so a skip set here takes effect on the next Run.
    movementSM->Run(dt);

    if (Duskvale::IsNewlyPressed(Input::Key_Escape))
    {
        const Core::String current = movementSM->GetCurrentStateName();
        for (const SkipForm& skip : Skips)
            if (current == skip.from)
            {
                movementSM->SetState(skip.to);
                break;
            }
    }

    if (Lumora::GameObject* ending = FindObject<Lumora::GameObject>("ending"))
    {
        if (endingFadeIn)
        {
            // The steps are per update and not scaled by dt: going from 0 to 0.8 takes 160
            // updates, and going from 0.8 to 0 takes 80.
            if (ending->GetOpacity() < EndingTop)
                ending->SetOpacity(ending->GetOpacity() + EndingInStep);
        }
        else
        {
            const float lowered = ending->GetOpacity() - EndingOutStep;
            // The value is clamped so opacity never goes below zero once the ending has faded out.
            ending->SetOpacity(lowered < 0.0f ? 0.0f : lowered);
        }
    }
}

bool Cutscene::IsInState(const std::string& state) const
{
    return movementSM->GetCurrentStateName() == state.c_str();
}

void Cutscene::FadeObjectIn(const std::string& name)
{
    Lumora::GameObject* object = FindObject<Lumora::GameObject>(name);
    // This uses the same cap and step as the ending, so starting from 0 it takes 160 calls to
    // reach 0.8.
    if (object != nullptr && object->GetOpacity() < EndingTop)
        object->SetOpacity(object->GetOpacity() + EndingInStep);
}

void Cutscene::OnEnterVesk(float /*dt*/)
{
    Type("VESK NO:\nK107");
}

void Cutscene::OnEnterSymptom(float /*dt*/)
{
    Type("SYMPTOMS:\nSEVERE HEAD TRAUMA,\nCOMATOSE");
}

void Cutscene::OnEnterFile(float /*dt*/)
{
    if (GUICaption* caption = FindObject<GUICaption>("caption"))
        caption->SetVisible(true);
    Type("PATIENT REPORT #1120:");
}

void Cutscene::OnUpdateFile(float /*dt*/)
{
    FadeObjectIn("corvantis");
}

void Cutscene::OnEnterPatient(float /*dt*/)
{
    endingFadeIn = true;
    // The patient page also starts the ending's fade-in, which then continues on every later page
    // until END.
    Type(Duskvale::CutscenePatientText);
}

void Cutscene::OnEnterNok(float /*dt*/)
{
    Type(Duskvale::CutsceneNextOfKinText);
}

void Cutscene::OnEnterEnd(float /*dt*/)
{
    endingFadeIn = false;
}

void Cutscene::OnUpdateEnd(float /*dt*/)
{
    GUICaption* caption = FindObject<GUICaption>("caption");
    if (caption == nullptr)
        return;
    // The fade-out is requested on every update, and the level changes on the first update where
    // the caption's opacity is at or below 0.01.
    caption->SetFadeOut(true);
    if (caption->GetOpacity() <= CaptionGone)
        if (Lumora::Game* game = Lumora::GetGame())
            game->GoToNextLevel();
}

void Cutscene::OnEnterStatus(float /*dt*/)
{
    Type("CURRENT STATUS OF PATIENT:\n.........................................");
    // The "skip" text is hidden because Escape has no jump from STATUS.
    if (Lumora::Text* skip = FindObject<Lumora::Text>("skip"))
        skip->SetVisible(false);
}

void Cutscene::OnExitStatus(float /*dt*/)
{
    if (Lumora::JukeBox* jukebox = GetJukeBox())
        jukebox->SetMusicVolume(0.0f, MusicFadeSeconds);
}

void Cutscene::OnEnterVictim(float /*dt*/)
{
    Type("DETAILS:\nVICTIM OF HIT AND RUN INCIDENT");
}

// This is a transition test that always passes, so any transition using it is taken on its first
// check.
bool Cutscene::Always(float /*dt*/)
{
    return true;
}
