#pragma once
// What the studio tests share: an application object, scripted services, the rig's
// geometry and the gel library, and no window or menu bar left behind.
#include "app/AppFixture.h"
#include "app/App.h"
#include "app/MenuBar1.h"
#include "lighting/Globals.h"
#include "lighting/Grid.h"
#include "platform/Folders.h"
#include "platform/ScriptedServices.h"
#include "platform/Window.h"
#include "stage/winStage.h"
#include "studio/cLight.h"
#include "studio/winTVX.h"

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


    static winTVX* windowOfEntry(int i)
    {
        MenuItem* entry = MenuBar1::instance()->windowsMenu()->child(MenuBar1::windowsFixedItems + i);
        auto* studioEntry = dynamic_cast<lightingWindowMenuItem*>(entry);
        return studioEntry ? studioEntry->getWindow() : nullptr;
    }

    // The colour of a pixel without its alpha.
    static uint32_t rgb(const Picture& p, int x, int y) { return p.row(y)[x] & 0x00FFFFFFu; }

};
