/*
 * Builds the help viewer: a row of buttons with a search field, a contents tree on the left and a
 * HelpBrowser showing the page. setLook and setHelpFolder each rebuild the Search object and then
 * redraw the tree from the search field's text. Blank text shows the full category tree of
 * entries_, and other text shows a flat list of matches. After each redraw, and on every
 * sourceChanged from the browser, markPage selects the entry whose stored path is the shown file.
 * The browser's history signals switch Back and Next on and off, and printing lays out a clone of
 * the page's document.
 */
#include "app/HelpWindow.h"

#include "app/HelpBrowser.h"
#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/MenuNames.h"
#include "pixels/Graphics.h"
#include "platform/Printing.h"
#include "platform/Services.h"

#include <QLineEdit>
#include <QPainter>
#include <QTextDocumentFragment>
#include <QTreeWidget>
#include <algorithm>

namespace {
// The layout: a row of buttons with the search field at its right end, below it the
// contents list and the page.
constexpr int margin = 8;
constexpr int rowTop = 6;
constexpr int buttonWidth = 56;
constexpr int buttonHeight = 22;
constexpr int gap = 4;
constexpr int searchWidth = 160;
// The page area starts under the button row with 6 pixels to spare: 6 + 22 + 6 = 34.
constexpr int bodyTop = rowTop + buttonHeight + 6;
constexpr int contentsWidth = 180;

// Page items keep their file path under this role and categories keep none, so an empty path is
// how pageChosen and markPage tell a category from a page.
constexpr int pathRole = Qt::UserRole;

constexpr int buttonLeft(int i)
{
    // Slot i of the button row; buttonLeft(2) = 8 + 2 × 60 = 128. Slot 5 is the first free one,
    // 308, so the smallest width is 308 + 160 + 8 = 476.
    return margin + i * (buttonWidth + gap);
}
// The smallest content that shows every button and the search field.
constexpr int smallestWidth = buttonLeft(5) + searchWidth + margin;
constexpr int smallestHeight = 200;

// An icon from a built-in picture drawn on white: the white around the drawing, found
// from the edges, becomes clear so that the list's own background shows there.
QIcon iconOf(const PicturePtr& picture)
{
    // A null picture gives an empty icon, and the item shows no picture.
    if (!picture)
        return QIcon();
    // ARGB32 lets each pixel be read and written as one QRgb through scanLine.
    QImage image = picture->image().convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    std::vector<QPoint> todo;
    // The fill starts from every border pixel, so white enclosed by the drawing is not reached and
    // stays white.
    for (int x = 0; x < w; ++x)
        todo.insert(todo.end(), {QPoint(x, 0), QPoint(x, h - 1)});
    for (int y = 0; y < h; ++y)
        todo.insert(todo.end(), {QPoint(0, y), QPoint(w - 1, y)});
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        // Neighbours past the border are pushed unchecked and dropped here.
        if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h)
            continue;
        QRgb& px = reinterpret_cast<QRgb*>(image.scanLine(p.y()))[p.x()];
        // Only opaque pure white is cleared. A cleared pixel is 0 and fails this test, so each
        // pixel spreads the fill at most once and the loop ends.
        if (px != 0xFFFFFFFFu)
            continue;
        // Fully transparent, so the list's background shows through.
        px = 0;
        todo.insert(todo.end(), {QPoint(p.x() + 1, p.y()), QPoint(p.x() - 1, p.y()), QPoint(p.x(), p.y() + 1),
                                 QPoint(p.x(), p.y() - 1)});
    }
    return QIcon(QPixmap::fromImage(image));
}
}

// The window opens at its smallest size, with the five buttons in slots 0 to 4.
HelpWindow::HelpWindow(MenuBar* bar)
    : Window(smallestWidth, smallestHeight),
      pbBack(new PushButton(this, buttonLeft(0), rowTop, buttonWidth, buttonHeight, QStringLiteral("Back"))),
      pbNext(new PushButton(this, buttonLeft(1), rowTop, buttonWidth, buttonHeight, QStringLiteral("Next"))),
      pbHome(new PushButton(this, buttonLeft(2), rowTop, buttonWidth, buttonHeight, QStringLiteral("Home"))),
      pbCopy(new PushButton(this, buttonLeft(3), rowTop, buttonWidth, buttonHeight, QStringLiteral("Copy"))),
      pbPrint(new PushButton(this, buttonLeft(4), rowTop, buttonWidth, buttonHeight, QStringLiteral("Print"))),
      search_(std::make_unique<helppages::Search>(QString(), false)),
      pageSetup_(printing::defaultPageSetup()),
      searchField_(new QLineEdit(content())),
      contents_(new QTreeWidget(content())),
      browser_(new HelpBrowser(content()))
{
    // The window cannot be made narrower than the row of buttons and the search field.
    setMinimumContentSize(smallestWidth, smallestHeight);
    if (bar)
        setMenuBar(bar);

    searchField_->setPlaceholderText(QStringLiteral("Search"));
    searchField_->setClearButtonEnabled(true);
    // Each change of the field's text, cleared text included, redraws the list.
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) { guarded([&] { search(text); }); });

    contents_->setHeaderHidden(true);
    contents_->setIconSize(QSize(16, 16));
    contents_->setRootIsDecorated(true);
    // A click opens or closes a category, so a double click would do it twice.
    contents_->setExpandsOnDoubleClick(false);
    connect(contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { guarded([&] { pageChosen(item); }); });
    // The category icon follows the open state, whether the click or markPage opened the category.
    connect(contents_, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { item->setIcon(0, iconCategoryOpen_); });
    connect(contents_, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { item->setIcon(0, iconCategory_); });

    // Both stay off until the browser reports history in that direction.
    pbBack->setEnabled(false);
    pbNext->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, pbBack, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, pbNext, &QWidget::setEnabled);
    // The signal comes before source() knows the new page.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& page) { markPage(page); });
    pbBack->onAction = [this] { pbBack_Action(); };
    pbNext->onAction = [this] { pbNext_Action(); };
    pbHome->onAction = [this] { pbHome_Action(); };
    pbCopy->onAction = [this] { pbCopy_Action(); };
    pbPrint->onAction = [this] { pbPrint_Action(); };

    // Each handler returns true after acting, whatever the command did.
    bindMenuHandler(menuitem::WindowsClose, [this] { return close(), true; });
    bindMenuHandler(menuitem::EditCopy, [this] { return pbCopy_Action(), true; });
    bindMenuHandler(menuitem::EditSelectAll, [this] { return browser_->selectAll(), true; });
    // Places the field, list and page for the starting size before any resize event.
    layoutControls();
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::setLook(const HelpLook& look)
{
    // The icons are converted once here; restartSearch at the end rebuilds the list so that its
    // items take the new icons.
    look_ = look;
    iconCategory_ = iconOf(look.IconCategory);
    iconCategoryOpen_ = iconOf(look.IconCategoryOpen);
    iconPage_ = iconOf(look.IconPage);
    QFont font;
    // Families are tried in order, ending with the program's own font.
    font.setFamilies({look.FontName, look.AltFont, Graphics::fontFamily()});
    font.setPixelSize(look.SizeNormal);
    browser_->document()->setDefaultFont(font);
    browser_->document()->setDefaultStyleSheet(QStringLiteral("h1 { font-size: %1px } h2 { font-size: %2px } "
                                                              "h3 { font-size: %3px } small { font-size: %4px }")
                                                   .arg(look.SizeH1)
                                                   .arg(look.SizeH2)
                                                   .arg(look.SizeH3)
                                                   .arg(look.SizeSmall));
    // SearchTags may have changed, and the Search object is built with it.
    restartSearch();
}

void HelpWindow::setHelpFolder(const QString& folder)
{
    browser_->setFolder(folder);
    // The tree is read again from the new folder, and restartSearch points the search at it and
    // redraws the list.
    entries_ = helppages::contents(folder);
    restartSearch();
}

void HelpWindow::restartSearch()
{
    // A new Search replaces the old one rather than being updated, then the list follows whatever
    // the field already holds.
    search_ = std::make_unique<helppages::Search>(helpFolder(), look_.SearchTags);
    search(searchField_->text());
}

QString HelpWindow::helpFolder() const
{
    return browser_->folder();
}

void HelpWindow::setScriptObject(std::function<void(const QString&)> script)
{
    browser_->onScript = std::move(script);
}

void HelpWindow::CustomizeHelp()
{
    // Only records failure; unlike LoadNewPage it puts no message in the view.
    startError_ = !browser_->showPage(QUrl::fromLocalFile(startPage_));
}

void HelpWindow::LoadNewPage(const QString& page)
{
    startPage_ = page;
    // startPage_ is set first, so Home goes to this page even when it fails to show.
    if (browser_->showPage(QUrl::fromLocalFile(page)))
        return;
    // On failure the history is cleared, so Back and Next cannot leave the message page.
    browser_->clearHistory();
    browser_->setHtml(QStringLiteral("<p>This help page cannot be found.</p>"));
}

QUrl HelpWindow::currentPage() const
{
    return browser_->source();
}

// ---- Commands

void HelpWindow::pbBack_Action()
{
    browser_->backward();
}

void HelpWindow::pbNext_Action()
{
    browser_->forward();
}

void HelpWindow::pbHome_Action()
{
    // Home ignores whether the page could be shown.
    browser_->showPage(QUrl::fromLocalFile(startPage_));
}

void HelpWindow::pbCopy_Action()
{
    // An empty selection leaves the clipboard as it was.
    const QString text = browser_->textCursor().selection().toPlainText();
    if (!text.isEmpty())
        services().setClipboard(text, nullptr);
}

void HelpWindow::pbPrint_Action()
{
    // No surface back from the dialog means nothing is printed.
    std::unique_ptr<PrintSurface> surface = services().printDialog(pageSetup_);
    if (!surface)
        return;
    // A copy laid out on the page, so that the view keeps its own layout.
    std::unique_ptr<QTextDocument> document(browser_->document()->clone());
    const QSizeF page(surface->width(), surface->height());
    document->setPageSize(page);
    QPainter& painter = surface->graphics().painter();
    // firstPage counts from 1 and values below 1 count as the first page; firstPage 3 gives index
    // 2, and printing runs from the third page to the last.
    const int first = std::max(1, surface->firstPage()) - 1;
    for (int i = first; i < document->pageCount(); ++i) {
        // A new page only between pages, so the first page drawn uses the surface's current page.
        if (i > first)
            surface->newPage();
        painter.save();
        // Moves page i's region up to the surface's top: with a page height of 700, page 2 covers
        // 1400 to 2100 and is drawn at 0 to 700.
        painter.translate(0, -i * page.height());
        document->drawContents(&painter, QRectF(QPointF(0, i * page.height()), page));
        painter.restore();
    }
}

void HelpWindow::search(const QString& text)
{
    // Text of blanks only counts as empty and brings the full tree back.
    if (text.trimmed().isEmpty())
        showContents();
    else
        showEntries(search_->find(entries_, text));
}

// ---- The contents list

void HelpWindow::showContents()
{
    contents_->clear();
    addEntries(nullptr, entries_);
    // clear() drops the current item, so the shown page is marked again.
    markPage(currentPage());
}

void HelpWindow::showEntries(const std::vector<const helppages::Entry*>& pages)
{
    contents_->clear();
    // Matches are all top-level items; a category among them gets no children here.
    for (const helppages::Entry* page : pages)
        addItem(nullptr, *page);
    markPage(currentPage());
}

void HelpWindow::addEntries(QTreeWidgetItem* parent, const std::vector<helppages::Entry>& entries)
{
    for (const helppages::Entry& e : entries) {
        QTreeWidgetItem* item = addItem(parent, e);
        // Only categories are descended into, however deep they nest.
        if (e.isCategory)
            addEntries(item, e.children);
    }
}

QTreeWidgetItem* HelpWindow::addItem(QTreeWidgetItem* parent, const helppages::Entry& entry)
{
    // A top-level item is added to the tree and a child item to its parent item.
    auto* item = parent ? new QTreeWidgetItem(parent, {entry.title}) : new QTreeWidgetItem(contents_, {entry.title});
    item->setToolTip(0, entry.title); // the list may be too narrow for the whole title
    item->setIcon(0, entry.isCategory ? iconCategory_ : iconPage_);
    // Categories get no path, and markPage and pageChosen depend on that.
    if (!entry.isCategory)
        item->setData(0, pathRole, entry.path);
    return item;
}

void HelpWindow::markPage(const QUrl& page)
{
    // toLocalFile gives the file's path without the anchor, so a page opened at an anchor still
    // finds its entry. Content set with setHtml has no local file and matches nothing.
    const QString file = page.toLocalFile();
    if (!file.isEmpty())
        for (QTreeWidgetItemIterator it(contents_); *it; ++it)
            if ((*it)->data(0, pathRole).toString() == file) {
                // Every enclosing category is opened so that the entry can be seen.
                for (QTreeWidgetItem* category = (*it)->parent(); category; category = category->parent())
                    category->setExpanded(true);
                contents_->setCurrentItem(*it);
                return;
            }
    // No entry for the page, for example a page left out of the search results, leaves nothing
    // selected.
    contents_->clearSelection();
}

void HelpWindow::pageChosen(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString path = item->data(0, pathRole).toString();
    if (path.isEmpty()) {
        // A single click toggles a category, which is why double-click expansion is turned off.
        item->setExpanded(!item->isExpanded()); // a category
        return;
    }
    browser_->showPage(QUrl::fromLocalFile(path));
    // A page found by searching opens at the first place that holds the text.
    if (!searchField_->text().trimmed().isEmpty())
        browser_->find(searchField_->text().trimmed());
}

// ---- Window

bool HelpWindow::CancelClose()
{
    // Closed by the user it only hides, so the next Help command finds it again; the
    // program's quit closes it.
    const Application* app = Application::current();
    // While the program quits, the close goes ahead; at any other time the window hides and the
    // close is cancelled.
    if (app && app->isQuitting())
        return false;
    hide();
    return true;
}

void HelpWindow::resizeEvent(QResizeEvent* e)
{
    // The base class handles the resize first, and the new content size is then used for the
    // layout.
    Window::resizeEvent(e);
    layoutControls();
}

void HelpWindow::layoutControls()
{
    // Example for a width of 600: the field starts at 600 − 8 − 160 = 432, the page at 8 + 180 + 4
    // = 192 with width 600 − 192 − 8 = 400. Negative sizes are clamped to 0.
    const int w = contentWidth(), h = contentHeight();
    searchField_->setGeometry(w - margin - searchWidth, rowTop, searchWidth, buttonHeight);
    const int bodyHeight = std::max(0, h - bodyTop - margin);
    contents_->setGeometry(margin, bodyTop, contentsWidth, bodyHeight);
    const int pageLeft = margin + contentsWidth + gap;
    browser_->setGeometry(pageLeft, bodyTop, std::max(0, w - pageLeft - margin), bodyHeight);
}
