// A contact note of tens of megabytes, as the address book is read at start: it comes out
// whole, and the reader's memory stays within a small multiple of the note. The reading runs
// in a child process whose peak resident memory is checked (not under the sanitizers, whose
// shadow memory and guard zones are not the reader's), so a reader that copies the note over
// and over fails.
#include "pim/address_book.h"
#include "pim/contacts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define PAVEX_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAVEX_TEST_SANITIZED 1
#endif
#endif

namespace pavex {
namespace {

constexpr qint64 kNoteBytes = qint64(60) << 20;

TEST(LargeNote, IsReadWholeInASmallMultipleOfItsSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.vcf"));
    {
        // A tag at the start, then folded lines of plain text, as a note pasted into a card.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann\r\nADR;TYPE=home:;;1 rue;Valmont;;;\r\n"
            "NOTE:<pavex>Op\xC3\xA9ra</pavex> ");
        const QByteArray line = QByteArray(74, 'x') + "\r\n ";
        file.write(line.repeated(qsizetype(kNoteBytes / line.size())));
        file.write("end\r\nEND:VCARD\r\n");
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const auto book = ReadAddressBook(path);
        QByteArray answer = "unread";
        if (book && book->records.size() == 1) {
            const std::vector<ContactEntry> entries =
                EntriesOfRecord(book->records[0], QStringLiteral("Valmont"));
            answer = QByteArray::number(book->records[0].notes.size()) + ' ' +
                     (entries.empty() ? QByteArray("-") : entries[0].stationText.toUtf8());
        }
        [[maybe_unused]] const ssize_t n = ::write(fds[1], answer.constData(), answer.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray answer;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader did not finish";
    const qsizetype letters = 21 + (kNoteBytes / 77) * 74 + 3;  // tag, unfolded lines, "end"
    EXPECT_EQ(answer.toStdString(), QByteArray::number(letters).toStdString() + " Opéra");
#ifndef PAVEX_TEST_SANITIZED
    // The file's bytes, the note as text (two bytes a letter) and the upper-case copy its tags
    // are found in, with room to spare; the eight copies of it that the reader once made do not
    // fit.
    EXPECT_LT(qint64(usage.ru_maxrss) * 1024, 6 * kNoteBytes);
#endif
}

}  // namespace
}  // namespace pavex
