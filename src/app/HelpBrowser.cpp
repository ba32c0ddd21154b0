#include "app/HelpBrowser.h"

#include "app/HelpPages.h"
#include "platform/Errors.h"
#include "platform/Services.h"

#include <QFileInfo>

namespace helplinks {

namespace {
const QLatin1String scriptPrefix("UHScript:");
}

Target classify(const QUrl& link, const QUrl& current, const QString& folder)
{
    const QString address = link.toString();
    if (address.startsWith(scriptPrefix, Qt::CaseInsensitive))
        return {Kind::script, address.mid(scriptPrefix.size()), {}};
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return {Kind::outside, address, {}};
    // Other links lead to pages, and only to pages inside the folder. The view hands
    // over a clicked link resolved against the page shown, so a file address is taken
    // too; the folder is the bound either way.
    if (!(link.isRelative() || link.isLocalFile()) || !current.isLocalFile())
        return {};
    const QUrl resolved = current.resolved(link);
    const QString file = resolved.toLocalFile();
    if (!resolved.isLocalFile() || !helppages::isPage(file) || !QFileInfo(file).isFile()
        || !helppages::isInside(file, folder))
        return {};
    return {Kind::page, QString(), resolved};
}

}

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        guarded([&] { followLink(link); });
    });
}

bool HelpBrowser::showPage(const QUrl& page)
{
    const QString file = page.toLocalFile();
    if (!page.isLocalFile() || !helppages::isPage(file) || !helppages::read(file, folder_))
        return false;
    setSource(page);
    return true;
}

void HelpBrowser::followLink(const QUrl& link)
{
    const helplinks::Target target = helplinks::classify(link, source(), folder_);
    switch (target.kind) {
    case helplinks::Kind::script:
        if (onScript)
            onScript(target.text);
        break;
    case helplinks::Kind::outside:
        services().openUrl(target.text);
        break;
    case helplinks::Kind::page:
        showPage(target.page);
        break;
    case helplinks::Kind::refused:
        break;
    }
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    // Refused resources come back as empty data rather than as no value: given no value,
    // the document would read a local file itself, wherever it lies.
    const QVariant refused = QVariant::fromValue(QByteArray());
    if (type != QTextDocument::HtmlResource && type != QTextDocument::ImageResource
        && type != QTextDocument::StyleSheetResource)
        return refused;
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isLocalFile())
        return refused;
    if (std::optional<QByteArray> bytes = helppages::read(url.toLocalFile(), folder_))
        return *bytes;
    return refused;
}
