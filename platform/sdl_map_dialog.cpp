// The modal list dialog ("Select Map"): a top-level SDL window drawn by Dear ImGui on SDL's
// software renderer, so the main window's OpenGL context is never touched. Its own loop keeps
// the main window fed: every event that is not the dialog's goes to WindowProc.

#include <SDL.h>

#include <algorithm>

#include "imgui.h"
#include "imgui_impl_sdl.h"
#include "imgui_impl_sdlrenderer.h"
#include "platform/sdl_platform.h"
#include "platform/windows1251.h"

namespace {

// The dialog's client area and controls in pixels: its layout in dialog units (154 x 367, the
// list at (7, 7) sized 83 x 353, OK at (97, 7) and Cancel at (97, 24), both 50 x 14) at the
// base units of an 8-point system font, 6 x 13 pixels for 4 x 8 units.
constexpr int kClientWidth = 231;
constexpr int kClientHeight = 596;
const ImVec2 kListPosition(10.0f, 11.0f);
const ImVec2 kListSize(124.0f, 573.0f);
const ImVec2 kOkPosition(145.0f, 11.0f);
const ImVec2 kCancelPosition(145.0f, 39.0f);
const ImVec2 kButtonSize(75.0f, 22.0f);

constexpr Uint32 kFrameWaitMs = 50;  // the loop redraws at least this often

struct Borders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Moves the dialog so that its outer rectangle's corner lands where `place` says; SDL
// positions the client area.
void placeDialog(SDL_Window* dialog, DialogPlacement place, const Borders& borders)
{
    SDL_Rect screen = {0, 0, 0, 0};
    if (SDL_GetDisplayBounds(0, &screen) != 0)
        return;
    const int outerWidth = kClientWidth + borders.left + borders.right;
    const int outerHeight = kClientHeight + borders.top + borders.bottom;
    const ScreenPoint corner = place(screen.w, screen.h, outerWidth, outerHeight);
    SDL_SetWindowPosition(dialog, screen.x + corner.x + borders.left, screen.y + corner.y + borders.top);
}

// The state of one running dialog.
class ListDialog {
public:
    ListDialog(SDL_Window* window, const std::vector<std::string>& listItems, int selected)
        : dialogId(SDL_GetWindowID(window)), items(listItems), current(selected)
    {
        if (items.empty())
            current = -1;
        else
            current = std::clamp(current, 0, static_cast<int>(items.size()) - 1);
    }

    bool ended() const { return finished; }
    ListDialogOutcome outcome() const { return ListDialogOutcome{how, current}; }
    bool isDialogEvent(const SDL_Event& event) const;
    // Keys and the close box of the dialog; the rest goes to ImGui.
    void handle(const SDL_Event& event);
    void drawFrame(SDL_Renderer* renderer);
    void finish(ListDialogEnd end)
    {
        how = end;
        finished = true;
    }

private:
    void moveSelection(int to);

    Uint32 dialogId;
    const std::vector<std::string>& items;
    int current;
    bool scrollToCurrent = true;
    bool doubleClicked = false;  // ends the dialog once the button is up
    bool finished = false;
    ListDialogEnd how = ListDialogEnd::Cancel;
};

bool ListDialog::isDialogEvent(const SDL_Event& event) const
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.windowID == dialogId;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID == dialogId;
    case SDL_TEXTINPUT:
        return event.text.windowID == dialogId;
    case SDL_MOUSEMOTION:
        return event.motion.windowID == dialogId;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID == dialogId;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID == dialogId;
    default:
        return false;
    }
}

void ListDialog::moveSelection(int to)
{
    if (items.empty())
        return;
    current = std::clamp(to, 0, static_cast<int>(items.size()) - 1);
    scrollToCurrent = true;
}

void ListDialog::handle(const SDL_Event& event)
{
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
        finish(ListDialogEnd::Cancel);
        return;
    }
    if (event.type == SDL_KEYDOWN) {
        // The list has the focus: the keys of a list box, Enter for the default button.
        const int page = 20;
        switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            finish(ListDialogEnd::Ok);
            return;
        case SDLK_ESCAPE:
            finish(ListDialogEnd::Cancel);
            return;
        case SDLK_UP:
            moveSelection(current - 1);
            return;
        case SDLK_DOWN:
            moveSelection(current + 1);
            return;
        case SDLK_PAGEUP:
            moveSelection(current - page);
            return;
        case SDLK_PAGEDOWN:
            moveSelection(current + page);
            return;
        case SDLK_HOME:
            moveSelection(0);
            return;
        case SDLK_END:
            moveSelection(static_cast<int>(items.size()) - 1);
            return;
        default:
            break;
        }
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
}

void ListDialog::drawFrame(SDL_Renderer* renderer)
{
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##dialog", nullptr, flags);

    ImGui::SetCursorPos(kListPosition);
    if (ImGui::BeginListBox("##list", kListSize)) {
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            ImGui::PushID(i);
            // The text is drawn apart from the selectable's label, so no name is read as an id.
            const float left = ImGui::GetCursorPosX();
            if (ImGui::Selectable("##entry", i == current, ImGuiSelectableFlags_AllowDoubleClick)) {
                current = i;
                if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                    doubleClicked = true;
            }
            if (i == current && scrollToCurrent)
                ImGui::SetScrollHereY(0.5f);
            ImGui::SameLine(left);
            ImGui::TextUnformatted(items[static_cast<size_t>(i)].c_str());
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }
    scrollToCurrent = false;
    // The window stays until the second click's release: that release would go to the gone
    // window and be lost, and SDL would take the button for held and drop the next press.
    if (doubleClicked && !ImGui::IsMouseDown(ImGuiMouseButton_Left))
        finish(ListDialogEnd::DoubleClick);

    ImGui::SetCursorPos(kOkPosition);
    if (ImGui::Button("OK", kButtonSize))
        finish(ListDialogEnd::Ok);
    ImGui::SetCursorPos(kCancelPosition);
    if (ImGui::Button("Cancel", kButtonSize))
        finish(ListDialogEnd::Cancel);
    ImGui::End();

    ImGui::Render();
    SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
    SDL_RenderClear(renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(renderer);
}

}  // namespace

ListDialogOutcome SdlPlatformImpl::RunListDialog(InstanceHandle, const char* title, const std::vector<std::string>& items,
                                                 int selected, DialogPlacement place)
{
    EnsureStarted();
    SDL_Window* const glWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext const glContext = SDL_GL_GetCurrentContext();

    SDL_Window* dialog = SDL_CreateWindow(Utf8FromWindows1251(title).c_str(), SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, kClientWidth, kClientHeight, SDL_WINDOW_HIDDEN);
    if (!dialog)
        return ListDialogOutcome{};
    SDL_Renderer* renderer = SDL_CreateRenderer(dialog, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        SDL_DestroyWindow(dialog);
        return ListDialogOutcome{};
    }

    IMGUI_CHECKVERSION();
    ImGuiContext* const previousContext = ImGui::GetCurrentContext();
    ImGuiContext* const context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the viewer writes no file but its log
    io.LogFilename = nullptr;
    io.MouseDoubleClickTime = 0.5f;  // the system's default double-click time, not ImGui's 0.3 s
    ImGui::StyleColorsLight();
    ImGui_ImplSDL2_InitForSDLRenderer(dialog);
    ImGui_ImplSDLRenderer_Init(renderer);

    // The dialog takes the activation, and the mouse with it, before it shows: a capture the
    // main window holds would take the dialog's first clicks until the focus change is read.
    SDL_CaptureMouse(SDL_FALSE);
    // Placed first by its client size, then again once the frame's borders are known.
    placeDialog(dialog, place, Borders{});
    SDL_ShowWindow(dialog);
    Borders borders;
    if (SDL_GetWindowBordersSize(dialog, &borders.top, &borders.left, &borders.bottom, &borders.right) == 0 &&
        (borders.top || borders.left || borders.bottom || borders.right))
        placeDialog(dialog, place, borders);
    SDL_RaiseWindow(dialog);
    SDL_SetWindowInputFocus(dialog);

    std::vector<std::string> shownItems;
    shownItems.reserve(items.size());
    for (const std::string& item : items)
        shownItems.push_back(Utf8FromWindows1251(item));
    ListDialog state(dialog, shownItems, selected);
    bool quitRequested = false;
    state.drawFrame(renderer);
    while (!state.ended()) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(kFrameWaitMs));
        SDL_Event event;
        while (!state.ended() && SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                quitRequested = true;
                state.finish(ListDialogEnd::Cancel);
                break;
            }
            if (state.isDialogEvent(event)) {
                state.handle(event);
                // ImGui reads a button once a frame: each press and release gets its own, or two
                // clicks taken in one batch (a busy machine) would read as one.
                const bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
                if (button && !state.ended())
                    state.drawFrame(renderer);
                continue;
            }
            WindowMessage message;
            if (TranslateEvent(event, message))
                WindowProc(message.window, message.message, message.wParam, message.lParam);
        }
        if (!state.ended())
            state.drawFrame(renderer);
    }
    const ListDialogOutcome outcome = state.outcome();

    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previousContext);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(dialog);

    if (quitRequested)
        PostQuit();
    // The activation goes back to the main window, as it does when a dialog without owner closes.
    if (mainWindow) {
        SDL_RaiseWindow(mainWindow);
        SDL_SetWindowInputFocus(mainWindow);
    }
    if (glWindow && glContext && SDL_GL_GetCurrentContext() != glContext)
        SDL_GL_MakeCurrent(glWindow, glContext);
    return outcome;
}
