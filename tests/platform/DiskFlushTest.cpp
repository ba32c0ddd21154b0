// The program's own flushes to the disk, the ones a save counts on before its show file
// takes its place, answer what the system answers: a descriptor that stands for nothing
// to flush is never reported flushed.
#include "platform/QtServices.h"

#include <QTemporaryDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(DiskFlushTest, AFlushSucceedsOnlyOnAFileOrFolderTheSystemFlushed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtServices disk;

    const int file = ::open(QFile::encodeName(dir.filePath(QStringLiteral("f"))).constData(),
                            O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "bytes", 5), 5);
    EXPECT_TRUE(disk.syncFile(file));
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    EXPECT_TRUE(disk.syncFolder(folder));

    // A pipe holds nothing on a disk: its bytes cannot be flushed.
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    EXPECT_FALSE(disk.syncFile(pipe[1]));

    // Descriptors that are not open.
    ::close(file);
    ::close(folder);
    ::close(pipe[0]);
    ::close(pipe[1]);
    for (const int closed : {-1, file, folder, pipe[1]}) {
        EXPECT_FALSE(disk.syncFile(closed)) << closed;
        EXPECT_FALSE(disk.syncFolder(closed)) << closed;
    }
}
