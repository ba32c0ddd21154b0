#pragma once
// What the studio tests share: an application object, scripted services, the rig's
// geometry and the gel library, and no window or menu bar left behind.
#include "app/AppFixture.h"
#include "app/App.h"
#include "app/AppMenuBar.h"
#include "lighting/Globals.h"
#include "lighting/Grid.h"
#include "pixels/Folders.h"
#include "platform/ScriptedServices.h"
#include "platform/Window.h"
#include "stage/StageWindow.h"
#include "studio/RigLight.h"
#include "studio/StudioWindow.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class StudioTest : public AppTest {
protected:
    static void SetUpTestSuite()
    {
        Grid::initGrid(800);
        Globals::initGlobals();
    }

    void SetUp() override
    {
        // The studio windows here are the tests' own: the stage makes none.
        stageStart = App::StageStart::empty;
        AppTest::SetUp();
        Globals::staggerReset();
    }


    static StudioWindow* windowOfEntry(int i)
    {
        MenuItem* entry = AppMenuBar::instance()->windowsMenu()->child(AppMenuBar::windowsFixedItems + i);
        auto* studioEntry = dynamic_cast<StudioWindowMenuItem*>(entry);
        return studioEntry ? studioEntry->getWindow() : nullptr;
    }

    // The colour of a pixel without its alpha.
    static uint32_t rgb(const Picture& p, int x, int y) { return p.row(y)[x] & 0x00FFFFFFu; }

};
