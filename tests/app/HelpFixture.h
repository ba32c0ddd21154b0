/*
 * Builds a private program folder for the help-viewer tests and points the program's folder lookup
 * at it. Its Help folder holds three pages, one of them inside a category folder, plus a text file
 * and a picture. A page and a picture sit just outside Help. The helpers write files relative to
 * that folder, build paths and file URLs into Help, choose Help > Help Window and collect the help
 * windows, and report the local file a window shows.
 */
#pragma once
#include "AppFixture.h"

#include "app/HelpBrowser.h"
#include "app/HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

// A program folder of its own with a small "Help" folder beside it, and a page and a
// picture just outside that folder, which the viewer must never read.
class HelpTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(appDir.isValid());
        // The override is set before any help command runs, so the viewer looks for Help under the
        // temporary folder.
        folders::setAppFolderOverride(appDir.path());
        const QDir root(appDir.path());
        // One mkpath call creates both Help and its numbered category folder.
        ASSERT_TRUE(root.mkpath("Help/002-Staging"));
        // This page links to Gobos and to both pictures, and its "end" anchor serves a link of the
        // form "#end".
        write("Help/001-Introduction.html",
              "<html><body><h1>Welcome</h1><p>The first page.</p>"
              "<p><a href=\"003-Gobos.html\">gobos</a></p>"
              "<p><img src=\"inside.png\"> <img src=\"../outside.png\"></p>"
              "<p><a name=\"end\">The end.</a></p></body></html>");
        write("Help/002-Staging/001-Drop Lights.html",
              "<html><body><h1>Drop lights</h1><p>Eight lamps light the backdrop.</p></body></html>");
        write("Help/003-Gobos.html",
              "<html><body><h1>Gobos</h1><p>A leaf BREAK-UP pattern.</p>"
              "<p><a href=\"001-Introduction.html\">back</a></p></body></html>");
        // This file holds searchable text but is not a page, so search and the contents must skip
        // it.
        write("Help/notes.txt", "Not a page: break-up");
        write("outside.html", "<html><body>outside</body></html>");
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(root.filePath("Help/inside.png")));
        ASSERT_TRUE(picture.save(root.filePath("outside.png")));
    }

    // ASSERT_TRUE inside this void helper leaves only the helper, not the test, so a failed open
    // lets the test go on without the file.
    void write(const QString& name, const QByteArray& text)
    {
        QFile f(QDir(appDir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString helpPath(const QString& name) const { return QDir(appDir.path()).filePath("Help/" + name); }
    QUrl pageUrl(const QString& name) const { return QUrl::fromLocalFile(helpPath(name)); }

    // Help > Help Window; the help windows there are afterwards.
    std::vector<HelpWindow*> chooseHelp()
    {
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(enabled(QStringLiteral("HelpHelpWindow")));
        EXPECT_TRUE(bar().choose(QStringLiteral("HelpHelpWindow")));
        return all<HelpWindow>();
    }
    HelpWindow* openHelp()
    {
        const std::vector<HelpWindow*> found = chooseHelp();
        EXPECT_EQ(found.size(), 1u);
        // Returns null when no window was found, so the caller's ASSERT_TRUE(w) ends the test.
        return found.empty() ? nullptr : found.front();
    }
    // The file shown, without an anchor.
    static QString shown(HelpWindow* w) { return w->currentPage().adjusted(QUrl::RemoveFragment).toLocalFile(); }

    QTemporaryDir appDir;
};
