// Every kit and screen header compiles on its own.
#include "AppDelegate.h"
#include "GoogleAnalytics.h"
#include "HelloWorld.h"
#include "LevelScreen.h"
#include "MenuPanel.h"
#include "Rooms.h"
#include "SlidingLayer.h"
#include "TamActions.h"
#include "TamArray.h"
#include "TamBeganMenu.h"
#include "TamButton.h"
#include "TamButtonImage.h"
#include "TamImage.h"
#include "TamLayer.h"
#include "TamNavigation.h"
#include "TamScrollview.h"
#include "TamString.h"
#include "TamTimer.h"
#include "TamWindow.h"

namespace {
// Nothing here runs; compiling is the test. The member all() makes TAM_SELECTOR accept four
// handler shapes: no argument, a float, a button image, and a node with a pointer. It then builds
// a sequence and an array from lists ended by nullptr, so a broken macro or template stops the
// build.
struct Probe : engine::Layer {
    void a() {}
    void b(float) {}
    void c(TamButtonImage*) {}
    void d(engine::Node*, void*) {}
    void all() {
        TamSelector s1 = TAM_SELECTOR(a), s2 = TAM_SELECTOR(b), s3 = TAM_SELECTOR(c), s4 = TAM_SELECTOR(d);
        (void)s1; (void)s2; (void)s3; (void)s4;
        auto seq = TamSequence::applySequence(TamDelayTime::applyDelayTime(1), TamShow::create(), nullptr);
        (void)seq;
        auto arr = TamArray::setObjects(TamButtonImage::imageAdd("a.png", "a.png"), nullptr);
        (void)arr;
    }
};
}  // namespace
