// The frame every room shares: scene creation, the common set-up steps, the settings panel with
// the sound toggle and the way back, blinking, the expressions and their cycle, clouds,
// breathing, the parked completion sparkle and the greeting. The per-room values live in one
// table (RoomValues::of); a room derives from RoomFrame, names its kind and builds its own
// elements in buildRoom(). Rooms whose set-up interleaves differently override init() and call
// the frame steps themselves.
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/particles.h"
#include "engine/sprite.h"
#include "kit/TamButton.h"
#include "kit/TamButtonImage.h"
#include "kit/TamImage.h"

class GoogleAnalytics;

enum class RoomKind { Bath, Bed, Care, DressUp, Food, Treatment };

// Lips-only faces change one mouth image; full faces also move pupils, lids and eyebrows.
enum class FaceKind { None, LipsOnly, Full };

// Indices into the expression image tables.
enum RoomExpression { kHappy = 0, kSad = 1, kNormal = 2, kWeird = 3 };

struct RoomBlink {
    const char* selector = "func_eye_animation";   // the timer's name
    const char* leftPattern = nullptr;   // "%d" is the frame number
    const char* rightPattern = nullptr;  // null: one eyelid sprite for both eyes
    float interval = 0;                  // seconds between blinks
    std::array<int, 10> frames{1, 2, 3, 4, 5, 5, 4, 3, 2, 1};
    int frameCount = 10;
};

// A room's row names what differs from these defaults.
struct RoomValues {
    RoomKind kind;
    const char* className;                   // the layer's class name, as traces show it
    const char* screenName;                  // the analytics hit
    int menuZ = 0, soundZ = 0, settingZ = 500;   // panel z orders
    std::array<RoomBlink, 3> blinks{};       // the first blinkCount are used
    int blinkCount = 1;
    float expressionInterval = 0;            // 0: no expression cycle
    bool happyAtSetUp = false;               // the happy face is set once during set-up
    FaceKind face = FaceKind::None;
    std::array<const char*, 4> lipsImages{};     // by RoomExpression
    bool lipsStopActions = false;            // an expression stops the actions on the lips first
    bool returnToNormal = false;             // lips-only: happy, sad and weird go back after 4 s
    bool expressionsRestartCycle = false;    // happy, sad and weird count the cycle anew
    float touchDelay = 0;                    // 0 at once, > 0 func_enable_touch after, < 0 not at set-up
    const char* greeting = nullptr;
    float greetingDelay = 0;
    bool sky = false, clouds = false;
    const char* sparkleFile = "ToolFinish_phase1.plist";
    float sparkleY = 0;                      // reference y of the parked sparkle
    int sparkleZ = 500;
    bool sparkleParked = true;               // false: scaled by s, left where it is until used
    bool backKeyToTitle = false;             // the back key leads to the title, not room selection
    bool themeOnLeaving = false;             // leaving restarts the theme (the room may change the track)

    static const RoomValues& of(RoomKind kind);
};

class RoomFrame : public engine::Layer {
public:
    // A scene holding one new room layer after its set-up; null when set-up failed.
    template <class Room>
    static engine::Ref<engine::Scene> sceneOf() {
        engine::Ref<Room> layer(new Room());
        if (!layer->init()) return nullptr;
        engine::Ref<engine::Scene> scene = engine::Scene::create();
        scene->addChild(layer);
        return scene;
    }

    virtual bool init();
    const RoomValues& values() const { return values_; }
    const char* typeName() const override { return values_.className; }

    // ---- Settings panel and the way back ---------------------------------------------------
    void func_setting_action(engine::Node* sender);
    void func_sound_action(engine::Node* sender);
    void func_menu_action(engine::Node* sender);
    void func_setting_btn_Enable();
    void func_setting_btn_Disable();
    void func_show_sett_button();
    void func_hide_sett_button();
    void onBackKey() override;

    // ---- Face ------------------------------------------------------------------------------
    void func_eye_animation();
    virtual void func_happy_expressions();
    virtual void func_sad_expressions();
    virtual void func_normal_expressions();
    virtual void func_weird_expressions();
    void func_random_expressions();

    // ---- Sky, greeting, touch --------------------------------------------------------------
    void func_reset_Cloud1();
    void func_reset_Cloud2();
    void func_reset_Cloud3();
    virtual void func_begin_sound();
    virtual void func_enable_touch();

    // ---- Frame members (owned through the node tree) ----------------------------------------
    GoogleAnalytics* analytics = nullptr;
    TamButton* settingButton = nullptr;
    TamButton* menuButton = nullptr;
    TamButton* soundButton = nullptr;
    TamButtonImage* settingItem = nullptr;
    TamButtonImage* menuItem = nullptr;
    TamButtonImage* soundItem = nullptr;
    int settingPanelClosed = 1;
    engine::Size windowSize;
    int expressionStep = 0;
    TamImage* lips = nullptr;
    TamImage* leftEyelid = nullptr;
    TamImage* rightEyelid = nullptr;
    TamImage* sky = nullptr;
    TamImage* sun = nullptr;
    TamImage* cloud1 = nullptr;
    TamImage* cloud2 = nullptr;
    TamImage* cloud3 = nullptr;
    engine::ParticleSystem* toolFinishParticle = nullptr;

    // The full face: a room that has one creates these sprites in buildRoom().
    TamImage* leftPupil = nullptr;
    TamImage* rightPupil = nullptr;
    TamImage* leftClosedEye = nullptr;
    TamImage* rightClosedEye = nullptr;
    TamImage* eyebrows = nullptr;
    int eyesLowered = 0;
    int eyesShifted = 0;
    engine::Vec2 leftPupilRest, rightPupilRest;  // where the pupils were built
    int faceNormal = 1;
    // Set while a tool wants the weird face to hold (no return to normal, no new cycle count).
    bool holdWeirdFace = false;

    // The reference point (1024 by 768) in window units, and a reference offset in window units.
    static engine::Vec2 at(float x, float y);
    static engine::Vec2 off(float dx, float dy);

    // Frame positions in reference coordinates.
    static constexpr engine::Vec2 kPanelClosed{100, 600};
    static constexpr engine::Vec2 kMenuOpen{100, 500};
    static constexpr engine::Vec2 kSoundOpen{100, 400};

protected:
    explicit RoomFrame(RoomKind kind);

    // ---- What a room supplies ---------------------------------------------------------------
    virtual void buildRoom() {}                               // its own elements, after the sky
    // The two layers that breathe; null entries are skipped.
    virtual std::pair<engine::Node*, engine::Node*> breathingNodes() { return {nullptr, nullptr}; }
    // The eyelid sprite a blink animates: side 0 left (or single), 1 right.
    virtual TamImage* eyelidFor(int blink, int side) { return blink == 0 ? (side == 0 ? leftEyelid : rightEyelid) : nullptr; }

    // ---- Set-up steps, in their order ---------------------------------------------------------
    void frameStart();                 // analytics hit, back key
    void buildSky();                   // sky, then clouds and sun where the room has them
    void buildPanel();                 // menu, sound and settings buttons
    void applySoundState();
    void startBreathing();
    void parkSparkle();
    void startSchedules();             // blinks, expressions, touch, greeting
    void tellHost();

    // ---- Helpers for rooms ------------------------------------------------------------------
    void runBlink(int blink);
    void restartBlink();
    void stopBlink();
    void startExpressionCycle();
    void stopExpressionCycle();
    // Stops, moves it to the reference point and restarts the completion sparkle.
    void playSparkleAt(float x, float y);
    // Sounds a tool makes while it works (rubbing, spraying, its chime). They are remembered,
    // so that a tool stops its own sounds and never cuts the voice line asking for it.
    void playToolSound(const char* file, bool loop = false);
    // The file as a tool sound, unless it still sounds from before (then nothing restarts);
    // other tool sounds stop first.
    void keepToolSound(const char* file, bool loop = false);
    void stopToolSounds();
    // A voice line or effect, not remembered as a tool sound.
    static void play(const char* file, bool loop = false);
    static void pulse(TamButton* menu);
    // Where what has been used waits, far off-screen (reference units).
    static constexpr engine::Vec2 kUsedAt{10000, 10000};
    // Stops the node and moves it to kUsedAt.
    static void putAway(engine::Node* node);
    static void scaleToWindow(engine::Node* node, float k = 1);
    // A sprite of the file at the reference point, scaled to the window, added with z.
    static TamImage* addScaled(engine::Node* parent, const char* file, float x, float y, int z = 0);
    // The bed and care babies' full face on `faceLayer`, from the face picture to the lips in
    // their drawing order; fills the full-face members and gives back the face and the nose,
    // which the rooms move with the finger.
    struct FullFaceParts { TamImage* face; TamImage* nose; };
    FullFaceParts buildFullFace(engine::Node* faceLayer, float pupilScale);

private:
    void setLips(RoomExpression e);
    void eyelidFrames(int first, int second);
    // Both pupils to their rest points plus the expression's offsets (reference units). The
    // targets are absolute, so whatever moved a pupil meanwhile, the normal face ends at rest.
    void placePupils(float dxLeft, float dyLeft, float dxRight, float dyRight);
    void movePupil(TamImage* pupil, engine::Vec2 rest, float dx, float dy);
    void scheduleReturnToNormal();
    void startCloud(TamImage* cloud, int index);
    TamButton* panelButton(TamButtonImage* item, int z);

    const RoomValues& values_;
    std::vector<std::pair<std::string, unsigned>> toolSounds_;   // file and effect id
};
