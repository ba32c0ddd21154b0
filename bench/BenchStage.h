#pragma once
// The application with an empty stage, its models menu made and scripted services
// answering, as the stage and show benchmarks start; the services in force before come
// back when it goes. It is the only program of the run while it lasts: the one that
// benchmarks shared before (BenchFixtures.h) ends as it is made.
#include "BenchFixtures.h"
#include "app/App.h"
#include "lighting/Globals.h"
#include "lighting/Grid.h"
#include "platform/ScriptedServices.h"
#include "stage/StageWindow.h"
#include "studio/RigLight.h"
#include "studio/StudioWindow.h"

#include <memory>

class BenchStage {
public:
    BenchStage()
    {
        benchfixtures::endProgram();
        auto s = std::make_unique<ScriptedServices>();
        scripted_ = s.get();
        previous_ = installServices(std::move(s));
        app_ = std::make_unique<App>(App::StageStart::empty);
        Grid::initGrid(800);
        Globals::initGlobals();
        app_->createModelsMenu();
    }
    ~BenchStage()
    {
        app_.reset(); // and its windows, which may still call the services
        installServices(std::move(previous_));
    }
    BenchStage(const BenchStage&) = delete;
    BenchStage& operator=(const BenchStage&) = delete;

protected:
    // The model "Torsa" lit from four positions in a studio window of its own, placed on
    // the stage, as a user lights a figure before recording scenes.
    void addLitModel()
    {
        StudioWindow* studio = StudioWindow::create(*app_, false);
        studio->loadMenuModel(app_->getModelIndexFromName(QStringLiteral("Torsa")), false);
        for (int light : {12, 30, 47, 61}) {
            studio->light(light)->setHang(true);
            studio->light(light)->haveLevel(60 + light % 40);
        }
        studio->imageTheScene();
        app_->stage().addObjectFromWindow(studio, 240);
    }

    std::unique_ptr<Services> previous_;
    ScriptedServices* scripted_ = nullptr;
    std::unique_ptr<App> app_;
};
