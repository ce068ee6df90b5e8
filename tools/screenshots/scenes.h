#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// One window as it is to be photographed. `keep` holds everything the scene made (an owner window, the
// window itself); `shot` is the window to grab, shown by the tool before the grab. `whenShown`, if set, runs
// once the window is on the screen (to open a menu, say); the windows it returns (popups) are drawn over
// the picture of `shot` where they stand.
struct SceneWindow {
    std::unique_ptr<QWidget> keep;
    QWidget* shot = nullptr;
    std::function<std::vector<QWidget*>()> whenShown;
};

// A named scene: the name becomes the picture's file name (<name>.png). `make` builds the window with
// sample content. It runs in a fresh temporary data folder, with a shell and dialogs that do nothing.
struct Scene {
    const char* name;
    const char* description;
    std::function<SceneWindow()> make;
};

// Every scene, in the order they are taken.
const std::vector<Scene>& Scenes();
