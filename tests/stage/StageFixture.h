#pragma once
// What the stage tests share: the application object and scripted services of the
// application's tests, the program's start-up as main() runs it, and a stage opened on
// its own (as the first studio window's set-up opens it) for tests that need the
// stage's state right after its set-up.
#include "app/AppFixture.h"

#include "lighting/ColorLibrary.h"
#include "lighting/Globals.h"
#include "lighting/Grid.h"
#include "platform/ListBox.h"
#include "pixels/Picture.h"
#include "stage/StageWindow.h"
#include "studio/StudioWindow.h"

#include <QLineEdit> // the list box's editor
#include <vector>

class StageTest : public AppTest {
protected:
    // The whole start-up, offscreen, with the models built beside the tests.
    StageWindow* start()
    {
        ColorLibrary::colorIsLoaded = false;
        app->Open();
        app->showDefaultWindow();
        return StageWindow::existing();
    }

    // The stage made by the first request for it, with what start-up has set up before.
    StageWindow* openStage()
    {
        Grid::initGrid(800);
        Globals::initGlobals();
        app->createModelsMenu();
        return &app->stage();
    }


    // Scene > Record, as a person records a scene, with its note left as it is: the stage
    // then counts as unchanged. From start-up on it counts as changed (the face server's
    // model is placed then), so a test starts here to see whether an action marks it.
    static void recordScene(StageWindow& stage)
    {
        stage.bringToFront();
        ASSERT_TRUE(bar().choose(QStringLiteral("SceneRecord")));
        stage.ListBox1()->closeEditor();
        ASSERT_FALSE(stage.dirtyStage());
    }

    static uint32_t rgb(const Picture& p, int x, int y) { return p.row(y)[x] & 0x00FFFFFFu; }

    // Whether a model's picture shows another, or another mirrored from left to right: the
    // same silhouette, and the same colours wherever it shows.
    static ::testing::AssertionResult showsAs(const Picture& a, const Picture& b, bool mirrored = false)
    {
        if (a.bounds() != b.bounds())
            return ::testing::AssertionFailure() << "another size";
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const int bx = mirrored ? b.width() - 1 - x : x;
                if (a.maskLevel(x, y) != b.maskLevel(bx, y)
                    || (a.maskLevel(x, y) < 255 && a.pixel(x, y) != b.pixel(bx, y)))
                    return ::testing::AssertionFailure() << "differs at (" << x << ", " << y << ")";
            }
        return ::testing::AssertionSuccess();
    }
};

// A stage after the whole start-up, and menu items chosen with it in front, as a
// person does.
class StartedStageTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        stage = start();
        ASSERT_TRUE(stage);
    }
    bool choose(QLatin1String name)
    {
        stage->bringToFront();
        return bar().choose(name);
    }
    bool choose(const char* name) { return choose(QLatin1String(name)); }

    StageWindow* stage = nullptr;
};
