// The stress scene as an SFML program would draw it: one sf::Sprite per sprite, drawn one by
// one into an sf::RenderWindow (OpenGL). Prints wall and processor milliseconds per frame.
// Usage: stress_sfml SPRITES FRAMES
#include <SFML/Graphics.hpp>

#include <cstdio>
#include <cstdlib>

#include "stress_motion.h"

int main(int argc, char** argv) {
    const int sprites = argc > 1 ? std::atoi(argv[1]) : 2000, frames = argc > 2 ? std::atoi(argv[2]) : 300;
    sf::RenderWindow window(sf::VideoMode(stress::kFrameWidth, stress::kFrameHeight), "stress sfml",
                            sf::Style::Titlebar | sf::Style::Close);
    // With vertical sync on, display() would wait for the monitor and the wall time would show its
    // refresh rate instead of the drawing cost.
    window.setVerticalSyncEnabled(false);
    std::vector<uint8_t> px = stress::checker();
    sf::Image img;
    img.create(stress::kTextureSide, stress::kTextureSide, px.data());
    sf::Texture tex;
    tex.loadFromImage(img);
    tex.setSmooth(true);
    // Each sprite keeps a pointer to tex, not a copy, so tex must outlive this vector and stay
    // where it is.
    std::vector<sf::Sprite> all(size_t(sprites), sf::Sprite{tex});
    // The origin at (16, 16) makes position, scale and rotation act about the centre, as corners()
    // does for the raw program.
    for (auto& s : all) s.setOrigin(stress::kTextureSide / 2.0f, stress::kTextureSide / 2.0f);
    auto frame = [&](int n) {
        sf::Event e;
        // Events are drained and dropped, a close request included, so a run ends only after its
        // full count of frames.
        while (window.pollEvent(e)) {}
        const float t = float(n) * stress::kStep;
        window.clear(sf::Color::Black);
        for (int i = 0; i < sprites; ++i) {
            stress::Pose p = stress::poseAt(i, t);
            sf::Sprite& s = all[size_t(i)];
            // Design y points up and window y down: a design y of 53 lands at 640 - 106 = 534.
            s.setPosition(p.x * stress::kFit, stress::kFrameHeight - p.y * stress::kFit);
            s.setScale(p.scale * stress::kFit, p.scale * stress::kFit);
            s.setRotation(p.degrees);
            s.setColor(sf::Color(255, 255, 255, sf::Uint8(p.alpha)));
            window.draw(s);
        }
        window.display();
    };
    const int warm = 20;
    for (int n = 0; n < warm; ++n) frame(n);
    stress::Clock clock;
    clock.start();
    for (int n = warm; n < warm + frames; ++n) frame(n);
    clock.report(frames);
    return 0;
}
