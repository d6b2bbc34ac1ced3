// The contacts dialog driven as a user drives it, over a real address book folder.
#include "common/isolated_folders.h"
#include "i18n/error_box.h"
#include "pim/dialog/contacts_dialog.h"
#include "pim/dialog/pim_resources.h"
#include "platform/testing/dialog_harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace pavex {
namespace {

::testing::Environment* const kFolders =
    ::testing::AddGlobalTestEnvironment(new test::IsolatedXdgFolders);

using platform::Dialog;
using platform::testing::DialogHarness;

// The name goes in as the raw N value and nothing is escaped, so callers pass the parts with their
// semicolons, as in "Lee;Ann;;;". The closing line break lets several cards be added together into
// one book.
QByteArray Card(const QByteArray& name, const QByteArray& note)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + name + "\r\nNOTE:" + note + "\r\nEND:VCARD\r\n";
}

// The dialog gets its callbacks from setup_, and each one leaves a trace in a member (the label
// written, a count), so a test can check what the dialog asked of the program.
class ContactsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setup_ holds the address of book_ and callbacks that capture this, so a dialog built
        // from it must end before the fixture does.
        ASSERT_TRUE(dir_.isValid());
        setup_.book = &book_;
        setup_.source = {dir_.path(), QStringLiteral("Valmont")};
        setup_.writeLabel = [this](const QString& label) { written_.append(label); };
        setup_.showHomePane = [this] { ++homePane_; };
        setup_.contactsRebuilt = [this] { ++rebuilt_; };
    }
    // Each call replaces the whole book. The file closes when the function returns, so the bytes
    // are on disk before a dialog reads them. A failed assertion here leaves this helper, not the
    // calling test.
    void WriteBook(const QByteArray& bytes)
    {
        QFile file(dir_.filePath(QStringLiteral("book.vcf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Joins the four cells of each row with a bar, so a whole row compares as one string such as
    // "B|Lee|Ann|Stade".
    static QStringList Shown(const Dialog& dialog)
    {
        const platform::ListView list = dialog.List(kContactsList);
        QStringList rows;
        for (int r = 0; r < list.RowCount(); ++r)
            rows.append(QStringList{list.RowText(r, 0), list.RowText(r, 1), list.RowText(r, 2),
                                    list.RowText(r, 3)}
                            .join(QLatin1Char('|')));
        return rows;
    }

    QTemporaryDir dir_;
    ContactBook book_;
    ContactsDialogSetup setup_;
    QStringList written_;
    int homePane_ = 0;
    int rebuilt_ = 0;
};

TEST_F(ContactsDialogTest, ListsTaggedContactsFromZToAAndOkWritesTheLabel)
{
    // Four tags make three rows. Lee's card has two and gives two: H for the tag without a type, B
    // for the business one. Roy's tag names Lyon while the source is Valmont, and he is not
    // listed.
    WriteBook(Card("Lee;Ann;;;", "<pavex>Opéra</pavex><pavex TYPE=\"BUSINESS\">Stade</pavex>") +
              Card("Zola;Émile;;;", "<pavex>Les Lilas</pavex>") +
              Card("Roy;Max;;;", "<pavex CITY=\"Lyon\">Bellecour</pavex>"));
    auto dialog = std::make_unique<ContactsDialog>(setup_);
    DialogHarness harness;
    const int result = harness.Run(*dialog, [&](Dialog& d) {
        const platform::ListView list = d.List(kContactsList);
        ASSERT_EQ(list.ColumnCount(), 4);
        EXPECT_EQ(list.ColumnTitle(1), QStringLiteral("Lastname/Company"));
        EXPECT_EQ(list.ColumnTitle(2), QStringLiteral("Firstname"));
        EXPECT_EQ(list.ColumnTitle(3), QStringLiteral("Station"));
        EXPECT_EQ(list.ColumnWidth(0), 20);
        EXPECT_EQ(Shown(d),
                  (QStringList{"H|Zola|Émile|Les Lilas", "B|Lee|Ann|Stade", "H|Lee|Ann|Opéra"}));
        EXPECT_EQ(list.SelectedRow(), 0);
        EXPECT_EQ(d.FocusedItem(), kContactsList);
        // Row 2 is Lee's H entry. It differs from the row selected at the start, so the label
        // checked below must come from the click.
        ASSERT_TRUE(DialogHarness::ClickRow(d, kContactsList, 2));
        DialogHarness::ClickBarButton(d, kCmdContactsOk);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(written_, QStringList{QStringLiteral("@Ann Lee(H)")});
    EXPECT_EQ(homePane_, 1);
    EXPECT_TRUE(harness.Boxes().empty());
    // The main window's list holds the same entries, unsorted.
    ASSERT_EQ(book_.contactList.rows.size(), 3u);
    EXPECT_EQ(ContactLabel(*book_.contactList.rows[0]), QStringLiteral("@Émile Zola(H)"));
    // Compares the entries themselves, not their texts: both lists refer to the same contact
    // object.
    EXPECT_EQ(dialog->Rows().rows[0], book_.contactList.rows[0]);
    // While the dialog lives, the book can reach its list through dialogList. Destroying the
    // dialog has to clear that pointer, or it would dangle.
    dialog.reset();
    EXPECT_EQ(book_.dialogList, nullptr);
}

TEST_F(ContactsDialogTest, OpeningAlwaysRebuilds)
{
    WriteBook(Card("Lee;Ann;;;", "<pavex>Opéra</pavex>"));
    ASSERT_TRUE(ReadContacts(book_, book_.contactList, setup_.source));
    // The card changes, but the folder and the file look older than the lists: only a forced
    // rebuild reads the book again.
    WriteBook(Card("Lee;Ann;;;", "<pavex>Stade</pavex>"));
    // Sets access and modification time to 1000 seconds after the epoch. This has to follow the
    // second write, which would otherwise renew the times.
    const timespec old[2] = {{1000, 0}, {1000, 0}};
    for (const QString& path : {dir_.path(), dir_.filePath(QStringLiteral("book.vcf"))})
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, 0), 0);
    // Confirms the starting point: an ordinary read finds nothing new. Without this check the test
    // could pass with no forced rebuild at all.
    ASSERT_FALSE(ReadContacts(book_, book_.contactList, setup_.source));
    ContactsDialog dialog(setup_);
    DialogHarness harness;
    harness.Run(dialog, [](Dialog& d) {
        EXPECT_EQ(d.List(kContactsList).RowText(0, 3), QStringLiteral("Stade"));
        d.SendCommand(kCmdContactsCancel);
    });
    EXPECT_EQ(rebuilt_, 1);
    ASSERT_EQ(book_.contactList.rows.size(), 1u);
    EXPECT_EQ(book_.contactList.rows[0]->stationText, QStringLiteral("Stade"));
}

TEST_F(ContactsDialogTest, NoTaggedContactShowsTheHintAndAnEmptyList)
{
    WriteBook(Card("Lee;Ann;;;", "no tags"));
    QStringList boxes;
    // The sink captures a local list by reference, so the previous sink is put back before that
    // list goes out of scope.
    const ErrorSink previous = SetErrorSink([&](const QString& text) { boxes.append(text); });
    ContactsDialog dialog(setup_);
    DialogHarness harness;
    const int result = harness.Run(dialog, [](Dialog& d) {
        EXPECT_EQ(d.List(kContactsList).RowCount(), 0);
        EXPECT_EQ(d.List(kContactsList).ColumnCount(), 4);
        DialogHarness::ClickBarButton(d, kCmdContactsOk);  // nothing to choose
    });
    SetErrorSink(previous);
    // Ok still closes the dialog with 1 when there is no row to choose, but no label is written
    // and the home pane is not asked for.
    EXPECT_EQ(result, 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(LookupText(kNoTaggedContactsText))) << boxes[0].toStdString();
    EXPECT_TRUE(written_.isEmpty());
    EXPECT_EQ(homePane_, 0);
}

TEST_F(ContactsDialogTest, CancelWritesNothing)
{
    WriteBook(Card("Lee;Ann;;;", "<pavex>Opéra</pavex>"));
    // The general cancel command and the dialog's own one both end the run, each with its own id
    // as the result.
    for (const int command : {int(platform::kCmdDialogCancel), kCmdContactsCancel}) {
        ContactsDialog dialog(setup_);
        DialogHarness harness;
        EXPECT_EQ(harness.Run(dialog, [command](Dialog& d) { d.SendCommand(command); }), command);
    }
    EXPECT_TRUE(written_.isEmpty());
}

}  // namespace
}  // namespace pavex
