#pragma once
#include "app/HelpPages.h"
#include "platform/Controls.h"
#include "pixels/Picture.h"
#include "platform/Window.h"

#include <QIcon>
#include <QPageLayout>
#include <functional>
#include <memory>

class HelpBrowser;
class MenuBar;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// How a help window looks: the contents icons (pictures drawn on white), the fonts,
// the text sizes in pixels (body, three heading levels, small text) and whether search
// looks into the markup. A new window takes these values and the program's icons.
struct HelpLook {
    PicturePtr IconCategory;
    PicturePtr IconCategoryOpen;
    PicturePtr IconPage;
    QString FontName = QStringLiteral("Arial");
    QString AltFont = QStringLiteral("Helvetica");
    int SizeNormal = 12;
    int SizeH1 = 22;
    int SizeH2 = 18;
    int SizeH3 = 14;
    int SizeSmall = 9;
    bool SearchTags = false;
};

// The help viewer: the pages of a help folder with a contents list, search, Back,
// Next, Home, Copy and Print. It is set up in steps, as the help entry does: the
// settings (the folder is read when it is set), then CustomizeHelp, which shows the
// start page or sets StartError. A help window hides rather than closes until the program quits,
// so the one window is found again and reused.
class HelpWindow : public Window {
public:
    explicit HelpWindow(MenuBar* bar = nullptr);
    ~HelpWindow() override;

    // ---- Settings, before CustomizeHelp.
    void setLook(const HelpLook& look);
    // The folder of the pages; its contents are read afresh.
    void setHelpFolder(const QString& folder);
    QString helpFolder() const;
    // The page shown first, and by Home.
    void setStartPage(const QString& page) { startPage_ = page; }
    const QString& startPage() const { return startPage_; }
    // Receives the scripts of "UHScript:" links.
    void setScriptObject(std::function<void(const QString&)> script);

    // Shows the start page; StartError when the folder or the page cannot be read.
    void CustomizeHelp();
    bool StartError() const { return startError_; }
    // Shows `page` and makes it the page of Home; a page that cannot be read leaves
    // the view empty with a line that says so.
    void LoadNewPage(const QString& page);

    // ---- The user's commands.
    void pbBack_Action();
    void pbNext_Action();
    void pbHome_Action();
    // The selected text to the clipboard.
    void pbCopy_Action();
    // The page shown, through the print dialog, on the window's own page setup.
    void pbPrint_Action();
    // Shows the contents, or while the search field holds text the pages that hold it.
    void search(const QString& text);

    // Hidden, not closed, until the program quits.
    bool CancelClose() override;

    // The page shown: its file's URL, anchor included.
    QUrl currentPage() const;
    HelpBrowser* browser() const { return browser_; }
    QTreeWidget* contentsList() const { return contents_; }
    QLineEdit* searchField() const { return searchField_; }

    PushButton* const pbBack;
    PushButton* const pbNext;
    PushButton* const pbHome;
    PushButton* const pbCopy;
    PushButton* const pbPrint;

protected:
    // Places the list and the page at every change of size, also the program's own
    // before the window is first shown.
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutControls();
    // A new search over the folder's pages, then the list as the search field asks.
    void restartSearch();
    void showEntries(const std::vector<const helppages::Entry*>& pages);
    void showContents();
    void addEntries(QTreeWidgetItem* parent, const std::vector<helppages::Entry>& entries);
    // One entry of the list, under `parent` or at the top.
    QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const helppages::Entry& entry);
    // Marks the page's entry in the list, when it has one.
    void markPage(const QUrl& page);
    void pageChosen(QTreeWidgetItem* item);

    HelpLook look_;
    QIcon iconCategory_;
    QIcon iconCategoryOpen_;
    QIcon iconPage_;
    QString startPage_;
    bool startError_ = false;
    std::vector<helppages::Entry> entries_;
    std::unique_ptr<helppages::Search> search_;
    QPageLayout pageSetup_;

    QLineEdit* const searchField_;
    QTreeWidget* const contents_;
    HelpBrowser* const browser_;
};
