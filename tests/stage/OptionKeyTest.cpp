// The Option key on a Linux desktop: Alt or Super (Qt's Meta) held with the mouse does
// what Option does (a drop light's or a studio lamp's colour picker, the backdrop's
// zoom), since window managers take one or the other for themselves; a key typed with
// either held is no typed command.
#include "StageFixture.h"
#include "TypedKeys.h"

#include "platform/Canvas.h"
#include "platform/TestInput.h"
#include "studio/RigLight.h"

#include <QApplication>

namespace {

class OptionKeyTest : public StartedStageTest {
protected:
    void SetUp() override
    {
        StartedStageTest::SetUp();
        stage->bringToFront();
        QApplication::setActiveWindow(stage);
        scripted->tickCount = 1000;
    }
    QPoint inStage(QWidget* control, QPoint local) const { return control->mapTo(stage->content(), local); }
    // Clicks with the keys held, as the services report them and the event carries them.
    void clickWith(Window& w, QPoint p, Qt::KeyboardModifiers keys)
    {
        scripted->heldModifiers = modifiersFrom(keys);
        testinput::click(w, p, keys);
        scripted->heldModifiers = {};
        scripted->tickCount += 100; // no double click with the next press
    }
    // Whether the colour picker was asked: it took the answer waiting for it.
    bool pickerAsked()
    {
        const bool asked = scripted->colorAnswers.empty();
        scripted->colorAnswers.clear();
        return asked;
    }
};

TEST_F(OptionKeyTest, AltOrSuperWithTheMouseIsOptionAndNeitherMakesATypedCommand)
{
    StudioWindow* studio = app->getStudioWindowByNumber(2);
    ASSERT_TRUE(studio);
    RigLight* lamp = nullptr;
    for (int i = 1; i <= 70 && !lamp; ++i)
        if (studio->light(i)->isHanging())
            lamp = studio->light(i);
    ASSERT_TRUE(lamp);
    const QPoint lampPoint(lamp->left() + 5, lamp->top() + 5);

    struct Case {
        const char* keys;
        Qt::KeyboardModifiers held;
        bool option;
    };
    const Case cases[] = {
        {"none", Qt::NoModifier, false},
        {"Alt", Qt::AltModifier, true},
        {"Super", Qt::MetaModifier, true},
        {"Alt+Super", Qt::AltModifier | Qt::MetaModifier, true},
        {"Control", Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A drop light: the picker, whose colour goes to the selection.
        stage->clearLightSelection();
        stage->dropLight(2)->setSelected(true);
        stage->lightSelectionChanged();
        scripted->colorAnswers.push_back(Color(10, 20, 30));
        clickWith(*stage, inStage(stage->dropLight(1), QPoint(5, 5)), c.held);
        EXPECT_EQ(pickerAsked(), c.option);
        EXPECT_EQ(stage->dropLight(2)->getColorName() == QLatin1String("CUST"), c.option);
        stage->dropLight(2)->haveColor(Color(0, 0, 255), QStringLiteral("BLUE"));

        // A hung lamp of a studio window.
        studio->bringToFront();
        scripted->colorAnswers.push_back(Color(40, 50, 60));
        clickWith(*studio, lampPoint, c.held);
        EXPECT_EQ(pickerAsked(), c.option);
        stage->bringToFront();

        // A drag down the backdrop zooms with Option, and pans without it.
        const double zoom = stage->zoomValue();
        const QPoint centre(stage->dropCenterX(), stage->dropCenterY());
        scripted->heldModifiers = modifiersFrom(c.held);
        testinput::press(*stage, inStage(stage->stageCanvas1(), QPoint(20, 20)), c.held);
        testinput::move(*stage, inStage(stage->stageCanvas1(), QPoint(20, 30)), c.held);
        testinput::release(*stage, inStage(stage->stageCanvas1(), QPoint(20, 30)), c.held);
        scripted->heldModifiers = {};
        scripted->tickCount += 100;
        EXPECT_EQ(stage->zoomValue() - zoom, c.option ? 20.0 : 0.0);
        EXPECT_EQ(QPoint(stage->dropCenterX(), stage->dropCenterY()) == centre, c.option);

        // A typed level reaches the stage only with none of these keys held.
        stage->clearLightSelection();
        stage->dropLight(3)->setSelected(true);
        stage->lightSelectionChanged();
        stage->dropLight(3)->haveLevel(0);
        scripted->heldModifiers = modifiersFrom(c.held);
        typeKeys(*stage, QStringLiteral("3"), c.held);
        scripted->heldModifiers = {};
        EXPECT_EQ(stage->dropLight(3)->getLevel(), c.held == Qt::NoModifier ? 30 : 0);
    }
}

} // namespace
