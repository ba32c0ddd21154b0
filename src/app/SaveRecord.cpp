/*
 * Reads and writes the record a save leaves beside the show, and answers from it which files a
 * later save may take away. Each line is a RecordedFile: its kind word, device, inode, when it was
 * made, size, modification time and name, after a first line and the show folder's line.
 * EarlierRecord reads a record whole and rejects it at the first line no save writes; Proofs
 * gathers every earlier record's files by kind and name and checks each against the file now
 * there. NewRecord is created before the save's first file, gains a line as each file is made,
 * from any thread, and must be synced before anything it names is removed.
 */
#include "app/SaveRecord.h"

#include "app/ShowFolder.h"
#include "platform/Services.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace showfolder {

namespace {

// Every record begins with this line and then its folder's line; readIn refuses any text that does
// not start with both.
const QByteArray firstLine = QByteArrayLiteral("TVX3 save record 2\n");
const Name recordName = encoded(recordFileName);
const Name savingShowName = encoded(savingShowFileName);
// Records are read whole; none comes near this size (a line a file).
constexpr qint64 largestRecord = qint64(1) << 30;

// Empty text is no number, so a name ending in a bare dot is refused.
bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// `base`, or `base`, a dot and a number, as FreshNames numbers them.
bool isNumberedName(const Name& name, const Name& base)
{
    // Up to seven digits after the dot, the first never '0': with base "r", "r.12" passes, "r.012"
    // and "r.0" fail. isDigits fails on "r." before the index past its end is read.
    return name == base
        || (name.startsWith(base + '.') && name.size() <= base.size() + 8
            && isDigits(QByteArrayView(name).sliced(base.size() + 1)) && name[base.size() + 1] != '0');
}

FreshNames numberedNames(const Name& base, const QSet<Name>& entries)
{
    return FreshNames(base, [base](int n) { return base + '.' + QByteArray::number(n); }, entries);
}

// Pictures and show texts have a word for each stage, whole or only made; a kept show only a whole
// one.
struct KindWord {
    const char* word;
    RecordedFile::Kind kind;
    bool whole;
};
constexpr KindWord kindWords[] = {
    {"picture", RecordedFile::Kind::picture, true},   {"made-picture", RecordedFile::Kind::picture, false},
    {"show", RecordedFile::Kind::showText, true},     {"made-show", RecordedFile::Kind::showText, false},
    {"kept", RecordedFile::Kind::keptShow, true},
};

// The word matching both kind and stage, the one fromLine looks up again.
const char* kindWord(const RecordedFile& file)
{
    for (const KindWord& k : kindWords)
        if (k.kind == file.kind && k.whole == file.whole)
            return k.word;
    return "";
}

// The whole text must be the number: "12x" stops early and is refused, and a value out of T's
// range reports an error.
template <class T> std::optional<T> number(QByteArrayView text)
{
    T value{};
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    if (error != std::errc() || end != text.end() || text.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

RecordedFile RecordedFile::wholeFile(Kind kind, const PlainFile& file, const Name& name)
{
    return {kind, true, file.identity, file.born, name};
}

RecordedFile RecordedFile::madeFile(Kind kind, const PlainFile& file, const Name& name)
{
    // Size and modification time are zero because no bytes are written yet; fromLine insists on
    // those zeros for a made word.
    return {kind, false, {file.identity.device, file.identity.inode, 0, 0}, file.born, name};
}

bool RecordedFile::isFile(const PlainFile& there) const
{
    // A file made anew under a freed inode number is told apart by when it was made.
    if (there.born != born || there.identity.device != identity.device || there.identity.inode != identity.inode)
        return false;
    // A made entry needs only device, inode and birth; a whole one also the rest of the identity.
    return !whole || there.identity == identity;
}

QByteArray RecordedFile::line() const
{
    // The bracket turns the first space into a QByteArray, so kindWord's pointer is never offset
    // by a char. The name goes last, so it may hold spaces.
    return kindWord(*this) + (' ' + QByteArray::number(quint64(identity.device))) + ' '
        + QByteArray::number(quint64(identity.inode)) + ' ' + QByteArray::number(born) + ' '
        + QByteArray::number(qint64(identity.size)) + ' ' + QByteArray::number(identity.modified) + ' ' + name
        + '\n';
}

// Six fields end at spaces; whatever follows the sixth space, spaces included, is the name. A line
// with fewer spaces is refused.
std::optional<RecordedFile> RecordedFile::fromLine(QByteArrayView line)
{
    // Six fields, then the name.
    QByteArrayView fields[6];
    for (QByteArrayView& field : fields) {
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            return std::nullopt;
        field = line.first(space);
        line = line.sliced(space + 1);
    }
    const auto word = std::find_if(std::begin(kindWords), std::end(kindWords),
                                   [&](const KindWord& k) { return fields[0] == k.word; });
    if (word == std::end(kindWords))
        return std::nullopt;
    const std::optional<quint64> device = number<quint64>(fields[1]);
    const std::optional<quint64> inode = number<quint64>(fields[2]);
    const std::optional<qint64> born = number<qint64>(fields[3]);
    const std::optional<qint64> size = number<qint64>(fields[4]);
    const std::optional<qint64> modified = number<qint64>(fields[5]);
    // A negative size is refused, and so is a made line with a size or time other than zero.
    if (!device || !inode || !born || !size || !modified || *size < 0
        || (!word->whole && (*size != 0 || *modified != 0)))
        return std::nullopt;
    RecordedFile file{word->kind, word->whole, {dev_t(*device), ino_t(*inode), off_t(*size), *modified}, *born,
                      line.toByteArray()};
    // Only names a save itself gives pass: a picture name, or the hidden show name for every other
    // kind, so no record can point a removal at anything else.
    if (file.kind == Kind::picture ? !isSavedPictureName(file.name) : !isSavingShowName(file.name))
        return std::nullopt;
    return file;
}

bool isSavingShowName(const Name& name)
{
    return isNumberedName(name, savingShowName);
}

bool isRecordName(const Name& name)
{
    return isNumberedName(name, recordName);
}

FreshNames savingShowNames(const QSet<Name>& entries)
{
    return numberedNames(savingShowName, entries);
}

FreshNames recordNames(const QSet<Name>& entries)
{
    return numberedNames(recordName, entries);
}

// Case-sensitive, an optional leading 'm', then at least six digits: "mtvxpic000001.jpg" drops the
// 'm', is 16 long and leaves "000001" between start and end.
bool isSavedPictureName(const Name& name)
{
    const QByteArrayView picture = name.startsWith('m') ? QByteArrayView(name).sliced(1) : QByteArrayView(name);
    return picture.size() >= 16 && picture.startsWith("tvxpic") && picture.endsWith(".jpg")
        && isDigits(picture.sliced(6, picture.size() - 10));
}

// Device and inode of the show folder, so a record copied elsewhere no longer matches.
QByteArray folderLineOf(const struct stat& folder)
{
    return "folder " + QByteArray::number(quint64(folder.st_dev)) + ' ' + QByteArray::number(quint64(folder.st_ino))
        + '\n';
}

std::optional<EarlierRecord> EarlierRecord::readIn(int folder, const Name& name, const QByteArray& folderLine)
{
    // One name only: a second name is no record the program made.
    const std::optional<struct stat> status = statusIn(folder, name, false);
    if (!status || !S_ISREG(status->st_mode) || status->st_nlink != 1 || status->st_size > largestRecord)
        return std::nullopt;
    const Identity there = Identity::of(*status);
    // O_NONBLOCK keeps a FIFO put in its place from holding the open; O_NOFOLLOW refuses a link.
    // fstat then proves the file opened is the one examined.
    const Descriptor file(services().openToRead(folder, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (!file || ::fstat(file.get(), &opened) != 0 || !(Identity::of(opened) == there))
        return std::nullopt;
    QByteArray text;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(file.get(), buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        // Bytes beyond the examined size mean the file changed meanwhile, so it is refused.
        if (n < 0 || text.size() + n > there.size)
            return std::nullopt;
        text.append(buffer, n);
    }
    if (!text.startsWith(firstLine + folderLine))
        return std::nullopt;
    EarlierRecord record{name, there, {}};
    QByteArrayView rest = QByteArrayView(text).sliced(firstLine.size() + folderLine.size());
    // What follows the last line end is a line cut short by the end of the program.
    for (qsizetype end; (end = rest.indexOf('\n')) >= 0; rest = rest.sliced(end + 1)) {
        // One bad full line refuses the whole record.
        const std::optional<RecordedFile> recorded = RecordedFile::fromLine(rest.first(end));
        if (!recorded)
            return std::nullopt;
        record.files.push_back(*recorded);
    }
    return record;
}

void EarlierRecord::remove(int folder, SaveFailure& failure) const
{
    const std::optional<struct stat> status = statusIn(folder, name, false);
    // Removed only while it is still a regular file with the identity read, and once step agrees.
    if (status && S_ISREG(status->st_mode) && Identity::of(*status) == identity
        && step(QStringLiteral("remove ") + QString::fromLatin1(name), failure))
        ::unlinkat(folder, name.constData(), 0);
}

void Proofs::add(const RecordedFile& file)
{
    // Several records may list the same name; all are kept for of().
    byName_[{file.kind, file.name}].push_back(file);
}

std::optional<RecordedFile> Proofs::of(RecordedFile::Kind kind, int folder, const Name& name) const
{
    const auto recorded = byName_.find({kind, name});
    // A negative folder, such as a pictures folder that could not be opened, proves nothing.
    if (recorded == byName_.end() || folder < 0)
        return std::nullopt;
    const std::optional<PlainFile> there = plainFileIn(folder, name);
    if (!there)
        return std::nullopt;
    const std::vector<RecordedFile>& files = recorded->second;
    // With a made line and a whole line for device 5, inode 9, a file there of another size fails
    // the whole line, and the made line is skipped too, so nothing is proven.
    const auto recordedWhole = [&](const RecordedFile& made) {
        return std::any_of(files.begin(), files.end(), [&](const RecordedFile& f) {
            return f.whole && f.identity.device == made.identity.device && f.identity.inode == made.identity.inode;
        });
    };
    for (const RecordedFile& file : files)
        if (file.isFile(*there) && (file.whole || !recordedWhole(file)))
            return file;
    return std::nullopt;
}

void Proofs::forEachName(const std::function<void(RecordedFile::Kind, const Name&)>& each) const
{
    // Map keys are unique, so each kind and name comes once.
    for (const auto& [key, files] : byName_)
        each(key.first, key.second);
}

bool NewRecord::create(const QByteArray& folderLine, const std::vector<RecordedFile>& carried,
                       const QSet<Name>& entries)
{
    if (!step(QStringLiteral("write ") + QString::fromLatin1(recordName), failure_))
        return false;
    const FreshNames names = recordNames(entries);
    file_.emplace(folder_);
    if (!file_->open(names))
        return failure_.note();
    // A made file already set here got its name on opening; onlyNamed_ then makes make() work one
    // file at a time.
    made_ = file_->made();
    onlyNamed_ = made_.has_value();
    QByteArray start = firstLine + folderLine;
    // Earlier proven files go in the first write, so this record stands for them before the
    // earlier records go.
    for (const RecordedFile& file : carried)
        start += file.line();
    if (!append(start))
        return false;
    if (!file_->giveName(names, [](const Name&) { return true; }))
        return failure_.note();
    made_ = file_->made();
    return true;
}

bool NewRecord::add(const RecordedFile& file)
{
    return append(file.line());
}

bool NewRecord::append(const QByteArray& line)
{
    // Lines from concurrent make() calls never interleave; each is flushed before the next.
    const std::lock_guard<std::mutex> lock(mutex_);
    QFile& file = file_->file();
    return (services().writeBytes(file, line) == line.size() && file.flush()) || failure_.note();
}

bool NewRecord::make(int folder, RecordedFile::Kind kind, const FreshNames& names,
                     const std::function<bool(QFile&)>& fill, const std::function<void(const MadeFile&)>& named)
{
    // Locked only where files get names as they are opened.
    std::unique_lock<std::mutex> oneAtATime(namedFiles_, std::defer_lock);
    if (onlyNamed_)
        oneAtATime.lock();
    NewFile file(folder);
    if (!file.open(names))
        return failure_.note();
    // Already named: a made line goes in before any byte, and a whole line after fill.
    if (file.name()) {
        onlyNamed_ = true;
        named(*file.made());
        const std::optional<PlainFile> made = file.status();
        if (!(made || failure_.note()) || !add(RecordedFile::madeFile(kind, *made, *file.name())))
            return false;
    }
    if (!fill(file.file()))
        return false;
    const std::optional<PlainFile> whole = file.status();
    if (!whole)
        return failure_.note();
    if (file.name())
        return add(RecordedFile::wholeFile(kind, *whole, *file.name()));
    // Unnamed until complete: the whole line is written in the callback, with the name it is about
    // to get.
    if (!file.giveName(names, [&](const Name& name) { return add(RecordedFile::wholeFile(kind, *whole, name)); }))
        return failure_.note();
    named(*file.made());
    return true;
}

bool NewRecord::sync()
{
    return step(QStringLiteral("sync ") + QString::fromLatin1(recordName), failure_)
        && (services().syncFile(file_->file().handle()) || failure_.note());
}

void NewRecord::remove()
{
    // Closed first, then the named record removed; made_ is cleared, so a second call does
    // nothing.
    if (file_)
        file_->file().close();
    if (made_)
        made_->remove(folder_, failure_);
    made_.reset();
}

}
