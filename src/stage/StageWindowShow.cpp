// The show file: the stage writes the scene list, the custom backdrop, the Quick
// Colors and itself as text and pictures, and reads them back.
#include "stage/StageWindow.h"

#include "lighting/ColorLibrary.h"
#include "pixels/ImageFiles.h"
#include "pixels/TextFile.h"
#include "stage/SceneList.h"
#include "stage/StageHost.h"
#include "stage/Scene.h"

namespace {

// The format this program writes; above 7 a show ends with the stage as it stood.
constexpr int showFormat = 8;
constexpr int firstFormatWithStage = 8;
// Stands in a note's line breaks, so a note stays one line of the file.
constexpr char16_t noteBreak = 200;
// The same character typed in a note (a capital E grave) is written as E and a
// combining grave accent, which shows alike, and read back as it was typed.
const QString noteBreakTyped = QStringLiteral("E\u0300");

QString field(const QStringList& fields, int n)
{
    return n < fields.size() ? fields[n] : QString();
}

// Line breaks of every kind in a text meant for one line of the file become `with`.
QString oneLine(QString text, QChar with)
{
    text.replace(QStringLiteral("\r\n"), with);
    for (QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(0x2028), QChar(0x2029)})
        text.replace(c, with);
    return text;
}

} // namespace

bool StageWindow::isShowHeader(const QString& line)
{
    const QStringList f = textnum::splitFields(line);
    return field(f, 0).compare(QLatin1String("TVX3"), Qt::CaseInsensitive) == 0
        && field(f, 1).compare(QLatin1String("format="), Qt::CaseInsensitive) == 0;
}

QString StageWindow::noteToLine(const QString& note)
{
    return oneLine(QString(note).replace(QChar(noteBreak), noteBreakTyped), QChar(noteBreak));
}

QString StageWindow::noteFromLine(QString line)
{
    line.replace(QChar(noteBreak), QChar(u'\r'));
    // Looked for only where its accent is: a search for two characters crawls through a
    // long note, where one for a single character flies.
    if (line.contains(noteBreakTyped.back()))
        line.replace(noteBreakTyped, QString(QChar(noteBreak)));
    return line;
}

void StageWindow::doSave(TextWriter& out, imagefiles::JpegBatch& pics)
{
    const QLatin1Char blank(' ');
    auto nextPictureName = [this] { return host_.newPictureFileName(); };
    out.writeLine(QStringLiteral("TVX3 format= %1 1").arg(showFormat));
    const SceneList& scenes = sceneList();
    const int rows = scenes.rowCount();
    out.writeLine(textnum::formatInt(rows) + QLatin1String(" scenes"));
    for (int i = 0; i < rows; ++i) {
        out.writeLine(textnum::formatInt(i) + QLatin1String(" scene#"));
        out.writeLine(oneLine(scenes.seconds(i), blank));
        out.writeLine(noteToLine(scenes.note(i)));
        if (const Scene* s = scenes.sceneOfRow(i))
            s->doSave(out, pics, nextPictureName);
        else
            Scene().doSave(out, pics, nextPictureName);
    }
    if (anyDropCustom()) {
        out.writeLine(QStringLiteral("1 #drops"));
        const QString name = nextPictureName();
        out.writeLine(name);
        if (!dropCustomFile_.isEmpty() && dropCustomFileOf_.unchanged(dropCustom_[1]))
            pics.addEncoded(name, dropCustomFile_);
        else
            pics.add(name, dropCustom_[1]);
    } else {
        out.writeLine(QStringLiteral("0 #drops"));
    }
    out.writeLine(QStringLiteral("colors"));
    ColorLibrary::writeSpecialColors(out);
    getScene()->doSave(out, pics, nextPictureName);
}

StageWindow::ShowReadResult StageWindow::doOpen(LineReader& in, imagefiles::PictureFolder& pics)
{
    using textnum::valInt;
    ShowReadResult result;
    ReadResult& read = result.read;
    // The first thing wrong stops the reading: past it the lines are out of step.
    auto endedEarly = [&in, &read] {
        if (in.readPastEnd())
            read.note(in.lineNumber(), QStringLiteral("the show file ends early"));
        return !read;
    };

    const QString header = in.readLine();
    if (!isShowHeader(header)) {
        read.note(in.lineNumber(), QStringLiteral("the show file has no show header"));
        return result;
    }
    const int format = valInt(field(textnum::splitFields(header), 2));
    const int count = valInt(field(textnum::splitFields(in.readLine()), 0));
    if (endedEarly())
        return result;

    // However the reading ends, the list's height fits the rows it holds now, and the
    // slide show shows its row again once.
    SceneList& scenes = sceneList();
    struct FitList {
        SceneList& scenes;
        ~FitList() { scenes.resizeListBox(); }
    } fitList{scenes};
    const SceneList::ChangesTogether rowsTogether(scenes);

    for (int i = 0; i < count; ++i) {
        in.readLine(); // the row's index and "scene#"
        const QString seconds = field(textnum::splitFields(in.readLine()), 0);
        const QString note = noteFromLine(in.readLine());
        if (endedEarly())
            break;
        if (scenes.isFull()) {
            result.sceneListFull = true;
            return result;
        }
        // A scene joins the list only when its block has been read whole.
        auto record = std::make_unique<Scene>();
        record->initScene();
        read.note(record->doRead(in, pics, this));
        if (endedEarly())
            break;
        scenes.appendScene(std::move(record), seconds, note);
    }
    if (!read)
        return result;

    // A show has one custom backdrop or none: any other count is damage, and the lines
    // after it would be taken for backdrop names.
    const QString backdropCount = field(textnum::splitFields(in.readLine()), 0);
    if (endedEarly())
        return result;
    read.note(in.lineNumber(),
              textcheck::numberProblem(QStringLiteral("the count of custom backdrops"), backdropCount, 0, 1));
    if (!read)
        return result;
    const int backdrops = valInt(backdropCount);
    for (int k = 0; k < backdrops; ++k) {
        const QString name = in.readLine();
        if (endedEarly())
            return result;
        const imagefiles::PictureAndFile opened = pics.openWithFile(name);
        if (!opened.picture || !dropHaveCustom(opened.picture)) {
            result.missingBackdrop = true;
        } else if (!opened.jpeg.isEmpty()) {
            dropCustomFile_ = opened.jpeg;
            dropCustomFileOf_ = imagefiles::PictureStamp(opened.picture);
        }
    }

    if (!in.atEnd() && in.readLine().compare(QLatin1String("colors"), Qt::CaseInsensitive) == 0)
        read.note(ColorLibrary::readSpecialColors(in));
    if (!read || format < firstFormatWithStage)
        return result;

    // The stage changes only when its block has been read whole.
    Scene current;
    current.initScene();
    read.note(current.doRead(in, pics, this));
    if (endedEarly())
        return result;
    clearAllModels();
    loadScene(current);
    return result;
}
