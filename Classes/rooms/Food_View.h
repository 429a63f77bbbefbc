// The food room: the baby wishes for one of thirteen foods in a thought bubble, the child feeds
// it from a sliding strip of thumbnails, her pupils follow the finger, and a small music player
// with four songs takes the strip's place. Built on the room frame (settings panel, face, sky).
#pragma once
#include "engine/progress.h"
#include "kit/MenuPanel.h"
#include "kit/SlidingLayer.h"
#include "kit/TamArray.h"
#include "kit/TamLayer.h"
#include "rooms/RoomFrame.h"

class Food_View : public RoomFrame {
public:
    static engine::Ref<engine::Scene> scene() { return sceneOf<Food_View>(); }
    ~Food_View() override;
    bool init() override;

    // Player states: there is no state 2.
    enum { kPlaying = 0, kPaused = 1, kSongEnded = 3 };
    static constexpr int kFoodCount = 13;
    static constexpr int kSongCount = 4;

    // ---- Food strip, wish and feeding ---------------------------------------------------------
    void func_food_Action(engine::Node* sender);
    void func_show_imagine();
    void func_food_thumb_clicked(TamButtonImage* sender);
    void func_change_food();
    void start_sound();
    void stop_sound();
    void slide_stop();
    void func_create_particle() {}
    void empty_func(engine::Node*) {}

    // ---- Music player -------------------------------------------------------------------------
    void func_ipod_Action(engine::Node* sender);
    void func_ipod_next(engine::Node* sender);
    void func_ipod_prev(engine::Node* sender);
    void func_ipod_pause(engine::Node* sender);
    void func_change_pause();

    // ---- Input --------------------------------------------------------------------------------
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void onBackKey() override;

    // ---- Feeding state (members owned through the node tree, except the array) ---------------
    int chosenFood = 0;                 // tag of the food at the mouth; 0 when nothing is eaten
    int wishedFood = 0;                 // 1..13 in the bubble; 0 once given
    int biteCount = 1;
    TamLayer* bodyLayer = nullptr;
    TamLayer* headLayer = nullptr;
    engine::Vec2 pupilRest[2] = {{326, 608}, {400, 619}};   // reference points, left and right
    TamImage* foodSprite = nullptr;
    engine::ProgressTimer* juiceLevel = nullptr;
    TamImage* juiceImage = nullptr;     // the picture inside juiceLevel
    TamImage* wishBubble = nullptr;
    TamImage* wishFood = nullptr;
    TamButton* foodButton = nullptr;
    TamButton* musicButton = nullptr;
    TamButton* panelButton = nullptr;   // the picture under the two buttons
    TamImage* foodPanel = nullptr;
    SlidingLayer* openStrip = nullptr;
    MenuPanel* stripPanel = nullptr;
    engine::Ref<TamArray> stripItems;   // thumbnails, tags 1..13 in order
    engine::Vec2 lastTouch;             // window units

    // ---- Player state -------------------------------------------------------------------------
    int playerState = kPlaying;
    int currentSong = 1;
    TamImage* playerBody = nullptr;
    TamImage* songTitle = nullptr;
    TamImage* headphoneDown = nullptr;
    TamImage* headphoneUp = nullptr;
    TamButton* nextButton = nullptr;
    TamButton* prevButton = nullptr;
    TamButton* pauseButton = nullptr;
    TamButtonImage* pauseItem = nullptr;

    // What a tag is: bite frames ("%d" the frame, 2..lastFrame) or a juice (glass and level).
    struct Food {
        const char* biteFormat;          // null for juices
        int lastFrame;
        const char* biteSound;
        const char* glass;               // juices only
        const char* level;
    };
    static const Food& food(int tag);    // tag 1..13
    struct Song {
        const char* file;
        float length;                    // seconds until the room's music returns
    };
    static const Song& song(int number); // 1..4

protected:
    friend class RoomFrame;
    Food_View() : RoomFrame(RoomKind::Food) {}
    std::pair<engine::Node*, engine::Node*> breathingNodes() override { return {bodyLayer, headLayer}; }

private:
    void buildBaby();
    void buildPlayer();
    void buildStrip();
    TamButton* addButton(TamButtonImage* item, float x, float y, int z);
    void wobbleToolButton(TamButton* button);
    void cancelRoomTimers();
    void resumeRoom();
    float roomMusicVolume() const;
    void playRoomMusic(const char* file, bool loop);
    void hidePlayer();
    void showPlayIcon();
    void showPauseIcon();
    void greySongEnds();
    void startSong(int number);
    void playSong(int number);
    void followFinger(engine::Vec2 touch);
    void pupilsHome();
};
