// The tagged contacts of an address book on disk: entries, labels, the rebuild rule and the order
// of the lists.
#include "i18n/error_box.h"
#include "pim/address_book.h"
#include "pim/contact_book.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace pavex {
namespace {

// One line per entry, in list order, so a single comparison checks order, label, stations and
// address. An entry without an address shows "[ ]": the space is the one that joins its two empty
// address parts.
QString Rows(const ContactList& list)
{
    QStringList rows;
    for (const auto& e : list.rows)
        rows.append(ContactLabel(*e) + QLatin1Char(' ') + e->stationText + QLatin1String(" [") +
                    e->address + QLatin1Char(']'));
    return rows.join(QLatin1Char('\n'));
}

// The values go in as they stand, unescaped and unfolded. The name is the whole N value, last name
// first, and extra must bring its own CRLF, since none is added after it.
QByteArray Card(const QByteArray& name, const QByteArray& note, const QByteArray& extra = {})
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + name + "\r\n" + extra + "NOTE:" + note +
           "\r\nEND:VCARD\r\n";
}

// Each test gets its own temporary folder as the address book; file ages are given in seconds
// before kNow, so a smaller age is a newer file.
class AddressBookFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Replaces a file of the same name and makes missing parent folders, so "work/b.vcf" needs no
    // preparation. It returns a value, so it can only use EXPECT; the ASSERT macros need a void
    // function.
    QString Write(const QString& name, const QByteArray& bytes, int ageSeconds = 100)
    {
        const QString path = dir_.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The age is set after the close, because flushing the buffered bytes would move the
        // modification time back to the clock's.
        SetAge(path, ageSeconds);
        return path;
    }
    // Modification times are set, not waited for, so that the rebuild rule is tested exactly.
    static void SetAge(const QString& path, int ageSeconds)
    {
        // An age of 100 gives 1,799,999,900 and an age of 50 gives 1,799,999,950, the later time.
        const timespec time{kNow - ageSeconds, 0};
        // The first element is the access time, the second the modification time.
        const timespec times[2] = {time, time};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    QString Path() const { return dir_.path(); }

    static constexpr time_t kNow = 1'800'000'000;
    QTemporaryDir dir_;
};

TEST(ContactEntries, LabelsNamesAndAddresses)
{
    ContactRecord record;
    record.firstName = QStringLiteral("Ann");
    record.lastName = QStringLiteral("Lee");
    record.company = QStringLiteral("Lee & Partners");
    record.addresses[kContactHome] = {QStringLiteral("4 Quai\nApt 12"), QStringLiteral("Valmont")};
    // The second part starts with a line break on purpose: CR and LF each turn into a space and
    // the joining space comes before them, hence the three spaces expected below.
    record.addresses[kContactBusiness] = {QStringLiteral("1 place"), QStringLiteral("\r\nValmont")};
    record.notes = QStringLiteral("<pavex>Opéra</pavex><pavex TYPE=\"BUSINESS\">Stade</pavex>");
    const std::vector<ContactEntry> entries = EntriesOfRecord(record, QStringLiteral("Valmont"));
    ASSERT_EQ(entries.size(), 2u);
    // The business entry comes first although the home tag stands first in the note.
    EXPECT_EQ(ContactLabel(entries[0]), QStringLiteral("@Ann Lee(B)"));
    EXPECT_EQ(entries[0].address, QStringLiteral("1 place   Valmont"));
    EXPECT_EQ(ContactLabel(entries[1]), QStringLiteral("@Ann Lee(H)"));
    EXPECT_EQ(entries[1].address, QStringLiteral("4 Quai Apt 12 Valmont"));

    // The company stands in for a missing last name; with neither, "No Name".
    record.lastName.clear();
    // Only the last name was cleared, so the first name stays in front of the company.
    EXPECT_EQ(ContactLabel(EntriesOfRecord(record, QStringLiteral("Valmont"))[0]),
              QStringLiteral("@Ann Lee & Partners(B)"));
    record.firstName.clear();
    record.company.clear();
    EXPECT_EQ(ContactLabel(EntriesOfRecord(record, QStringLiteral("Valmont"))[1]),
              QStringLiteral("@No Name(H)"));

    // Other address type and no tag for the city.
    record.notes = QStringLiteral("<pavex TYPE=\"OTHER\">Stade</pavex>");
    // The record has no address of this type, yet the tag alone makes an entry.
    EXPECT_EQ(ContactLabel(EntriesOfRecord(record, QStringLiteral("Valmont"))[0]),
              QStringLiteral("@No Name(O)"));
    record.notes = QStringLiteral("<pavex CITY=\"Lyon\">Bellecour</pavex>");
    EXPECT_TRUE(EntriesOfRecord(record, QStringLiteral("Valmont")).empty());
}

TEST_F(AddressBookFolder, UnsortedRowsStandInReverseAndTheSortedListRunsFromZToA)
{
    // Five cards make five rows: Ann's two tags give two, Lou's untagged card none. Ärnö tests the
    // collation, since by code point Ä comes after Z and the card would head the descending list
    // instead of ending it.
    Write(QStringLiteral("book.vcf"),
          Card("Lee;Ann;;;", "<pavex>Opéra</pavex><pavex TYPE=\"BUSINESS\">Stade</pavex>") +
              Card("Lee;Bob;;;", "<pavex>Les Lilas</pavex>") +
              Card("Zola;Émile;;;", "<pavex TYPE=\"OTHER\">Port-Ouest</pavex>") +
              Card("Ärnö;Åke;;;", "<pavex>Stade</pavex>") + Card("Morin;Lou;;;", "no tags here"));
    ContactBook book;
    ContactList dialog;
    book.dialogList = &dialog;
    // One read fills both lists: the book's own keeps the unsorted rows, the dialog's gets the
    // sorted ones.
    ASSERT_TRUE(ReadContacts(book, dialog, {Path(), QStringLiteral("Valmont")}));
    // A contact's business row goes in before its home row, each at the top.
    EXPECT_EQ(Rows(book.contactList).toStdString(),
              "@Åke Ärnö(H) Stade [ ]\n"
              "@Émile Zola(O) Port-Ouest [ ]\n"
              "@Bob Lee(H) Les Lilas [ ]\n"
              "@Ann Lee(H) Opéra [ ]\n"
              "@Ann Lee(B) Stade [ ]");
    // Last names from Z to A (accented letters among their base letters), then first names,
    // then types, each descending.
    EXPECT_EQ(Rows(dialog).toStdString(),
              "@Émile Zola(O) Port-Ouest [ ]\n"
              "@Bob Lee(H) Les Lilas [ ]\n"
              "@Ann Lee(B) Stade [ ]\n"
              "@Ann Lee(H) Opéra [ ]\n"
              "@Åke Ärnö(H) Stade [ ]");
    // Both lists hold the same entries.
    EXPECT_EQ(dialog.rows[0].get(), book.contactList.rows[1].get());
    // The result is a row index, here the last of five; -1 means no match, and case counts.
    EXPECT_EQ(book.contactList.FindLabel(QStringLiteral("@Ann Lee(B)")), 4);
    EXPECT_EQ(book.contactList.FindLabel(QStringLiteral("@ann lee(B)")), -1);
}

TEST_F(AddressBookFolder, RebuildsOnlyWhenTheAddressBookChanged)
{
    const QString first =
        Write(QStringLiteral("a.vcf"), Card("Lee;Ann;;;", "<pavex>Opéra</pavex>"));
    ContactBook book;
    const ContactSource source{Path(), QStringLiteral("Valmont")};
    // Creating the file gave the folder the clock's time. With the file's age instead, the first
    // state does not depend on when the test runs.
    SetAge(Path(), 100);
    ASSERT_TRUE(ReadContacts(book, book.contactList, source));
    // The entry's address is kept because a rebuild from the same card would give equal text; only
    // the pointer shows that the old entry stayed.
    const ContactEntry* before = book.contactList.rows.at(0).get();

    EXPECT_FALSE(ReadContacts(book, book.contactList, source));
    EXPECT_EQ(book.contactList.rows.at(0).get(), before);

    // Another program edits the card in place: a newer file time.
    Write(QStringLiteral("a.vcf"), Card("Lee;Ann;;;", "<pavex>Stade</pavex>"), 50);
    EXPECT_TRUE(ReadContacts(book, book.contactList, source));
    EXPECT_EQ(Rows(book.contactList), QStringLiteral("@Ann Lee(H) Stade [ ]"));

    // A card added in a subfolder (the collection layout).
    Write(QStringLiteral("work/b.vcf"), Card("Roy;Max;;;", "<pavex>Opéra</pavex>"), 10);
    EXPECT_TRUE(ReadContacts(book, book.contactList, source));
    EXPECT_EQ(book.contactList.rows.size(), 2u);

    // A forced rebuild reads the same book again.
    book.contactsStamp = 0;
    // Nothing on disk changed since the last read, so the rebuild comes from the cleared stamp
    // alone.
    EXPECT_TRUE(ReadContacts(book, book.contactList, source));

    // The address book gone: the lists stay as they were.
    ASSERT_TRUE(QFile::remove(first));
    ASSERT_TRUE(QDir(Path()).removeRecursively());
    // False also stands for a failed read, so the return value alone does not tell an unchanged
    // book from a lost one; readError does.
    EXPECT_FALSE(ReadContacts(book, book.contactList, source));
    EXPECT_EQ(book.contactList.rows.size(), 2u);
    EXPECT_EQ(book.readError, Path() + QStringLiteral(": no such file or folder"));
}

TEST_F(AddressBookFolder, FolderReadsCardFilesInNameOrderAndNothingElse)
{
    // Written out of order, so that creation order cannot pass for name order. The extension
    // counts in either case, and notes.txt holds a valid card, so only its name keeps it out.
    Write(QStringLiteral("b.vcf"), Card("B;;;;", "<pavex>Stade</pavex>"));
    Write(QStringLiteral("a.VCF"), Card("A;;;;", "<pavex>Stade</pavex>"));
    Write(QStringLiteral("c.vcard"), Card("C;;;;", "<pavex>Stade</pavex>"));
    Write(QStringLiteral("notes.txt"), Card("Txt;;;;", "<pavex>Stade</pavex>"));
    Write(QStringLiteral("sub/d.vcf"), Card("D;;;;", "<pavex>Stade</pavex>"));
    // A pipe with a card's name would block a reader that opened it.
    ASSERT_EQ(
        mkfifo(QFile::encodeName(dir_.filePath(QStringLiteral("pipe.vcf"))).constData(), 0600), 0);
    const auto read = ReadAddressBook(Path());
    ASSERT_TRUE(read) << read.message().toStdString();
    QStringList names;
    // Each last name repeats its file's name, so the joined list shows which files were read and
    // in what order.
    for (const ContactRecord& r : read->records)
        names.append(r.lastName);
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("A,B,C,D"));
}

TEST_F(AddressBookFolder, DamagedCardsAreNamedAndTheOthersRead)
{
    const QString path =
        Write(QStringLiteral("x.vcf"), Card("Good;One;;;", "<pavex>Stade</pavex>") +
                                           "BEGIN:VCARD\r\nno colon\r\nEND:VCARD\r\n" +
                                           Card("Good;Two;;;", "<pavex>Stade</pavex>"));
    ContactBook book;
    // The source is a single file here, not a folder, and a damaged card does not make the read
    // fail.
    ASSERT_TRUE(ReadContacts(book, book.contactList, {path, QStringLiteral("Valmont")}));
    EXPECT_EQ(book.contactList.rows.size(), 2u);
    EXPECT_EQ(book.problems,
              QStringList{path + QStringLiteral(": line 6: line 7 is not a property")});
}

TEST(AddressBookErrors, MissingAndUnusablePaths)
{
    const auto missing = ReadAddressBook(QStringLiteral("/nonexistent/contacts.vcf"));
    EXPECT_EQ(missing.code(), AddressBookError::Missing);
    EXPECT_EQ(missing.message(),
              QStringLiteral("/nonexistent/contacts.vcf: no such file or folder"));
    // A missing path has no stamp at all, rather than a zero one.
    EXPECT_FALSE(AddressBookStamp(QStringLiteral("/nonexistent")).has_value());
    // The device exists and reads as empty, but is neither a regular file nor a folder, so it is
    // an error and not an empty book.
    const auto device = ReadAddressBook(QStringLiteral("/dev/null"));
    EXPECT_EQ(device.code(), AddressBookError::NotCards);
    EXPECT_EQ(device.message(), QStringLiteral("/dev/null: not a vCard file or a folder"));
}

TEST_F(AddressBookFolder, LoadContactsHintsWhenNoContactIsTagged)
{
    // The book is readable and has a tag, but for another city, so no entry is left for Valmont.
    Write(QStringLiteral("a.vcf"), Card("Lee;Ann;;;", "<pavex CITY=\"Lyon\">Bellecour</pavex>"));
    QStringList boxes;
    // The sink holds a reference to the local boxes, so the previous one must be back before the
    // test returns.
    const ErrorSink previous = SetErrorSink([&](const QString& text) { boxes.append(text); });
    ContactBook book;
    const Status<ContactsError> loaded =
        LoadContacts(book, book.contactList, {Path(), QStringLiteral("Valmont")});
    EXPECT_EQ(loaded.code(), ContactsError::NoneTagged);
    ReportFailure(loaded);
    // Restored ahead of the ASSERT below, which would leave the test early and skip it.
    SetErrorSink(previous);
    // One box in all, counted over both the load and the report of its failure.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QLatin1String("<pavex>station</pavex>")))
        << boxes[0].toStdString();
    EXPECT_TRUE(book.contactList.rows.empty());
}

}  // namespace
}  // namespace pavex
