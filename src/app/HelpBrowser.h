#pragma once
#include <QTextBrowser>
#include <functional>

// Where a link of a help page leads, and what the viewer does with it. Links are
// outside input: the viewer opens nothing by itself.
namespace helplinks {

enum class Kind {
    script,  // "UHScript:" and a script, handed to the script object
    outside, // an http, https or mailto address, for the desktop's browser or mail program
    page,    // a page of the help folder, relative to the page shown or a file address
    refused, // anything else: nothing happens
};

struct Target {
    Kind kind = Kind::refused;
    // The script without its prefix, the address, or the page's URL with its anchor.
    QString text;
    QUrl page;
};

// Where `link`, found on the page `current`, leads when pages come from `folder`.
Target classify(const QUrl& link, const QUrl& current, const QString& folder);

}

// The page view of the help window. Pages come from the help folder alone: links are
// followed through helplinks, and pictures and style sheets load only from the folder.
// No script runs, since the view has no script engine.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent);

    void setFolder(const QString& folder) { folder_ = folder; }
    const QString& folder() const { return folder_; }

    // Shows a page of the folder (its anchor, if any, scrolled to); false, leaving the
    // view as it was, for anything else.
    bool showPage(const QUrl& page);
    // Follows a link of the page shown, as a click on it does.
    void followLink(const QUrl& link);

    // Receives the scripts of "UHScript:" links.
    std::function<void(const QString&)> onScript;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString folder_;
};
