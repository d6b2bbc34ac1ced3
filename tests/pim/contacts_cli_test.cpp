// pavex-cli route with contacts as route ends, over an address book of three cards of which one
// is tagged for the sample city.
#include "cli/cli_run.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pavex {
namespace {

const QString kValmont = QStringLiteral(PAVEX_NETWORK_DIR "/valmont.pdb");
const QString kBook = QStringLiteral(PAVEX_SOURCE_DIR "/tests/pim/book");

class ContactsRoute : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
        ASSERT_TRUE(QFileInfo::exists(kValmont)) << "build the valmont_network target first";
    }
    static testing::CliResult Route(const QString& from, const QString& to,
                                    const QString& book = kBook)
    {
        return testing::RunCliCaptured(
            {"route", kValmont, from, to, "--day", "mon", "--hour", "9", "--contacts", book});
    }
    QTemporaryDir dir_;
};

TEST_F(ContactsRoute, FromAContactsHomeWalkingToItsStation)
{
    const testing::CliResult r = Route(QStringLiteral("@Ann Lee(H)"), QStringLiteral("Les Lilas"));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Opéra is Ann's home station: 30 units of walking, then M1 and M2 (17 minutes in all).
    EXPECT_EQ(r.out.section(QLatin1Char('\n'), 0, 10).toStdString(),
              "¤ Shortest route ¤\n"
              "5 station(s) - 1 connection(s)\n"
              "Time about 17 min\n"
              "At @Ann Lee(H)\n"
              "Walk to Opéra\n"
              "Take M1\n"
              "Direction Port-Ouest (westbound)\n"
              "Connect at Hôtel de Ville\n"
              "Take M2\n"
              "Direction Nord-Village (northbound)\n"
              "Get off at Les Lilas");
    EXPECT_EQ(r.err, QString());
}

TEST_F(ContactsRoute, ToAContactsWorkplaceWithTwoStations)
{
    const testing::CliResult r = Route(QStringLiteral("Port-Ouest"), QStringLiteral("@Ann Lee(B)"));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Of Gare Centrale and Université, the nearer one; then the walk to the contact.
    EXPECT_TRUE(r.out.contains(QLatin1String("Get off at Gare Centrale\nWalk to @Ann Lee(B)\n")))
        << r.out.toStdString();
}

TEST_F(ContactsRoute, UnknownLabelsAndMissingAddressBooks)
{
    // Bob is tagged for another city only, Carla not at all: neither is a route end here.
    for (const char* label : {"@Bob Roy(H)", "@Carla Diaz(H)", "@ann lee(H)"}) {
        const testing::CliResult r = Route(QString::fromUtf8(label), QStringLiteral("Opéra"));
        EXPECT_EQ(r.status, 1) << label;
        EXPECT_EQ(r.err.toStdString(), std::string("Error\n") + label + " station\nis unknown\n");
    }
    const testing::CliResult r =
        Route(QStringLiteral("@Ann Lee(H)"), QStringLiteral("Opéra"), dir_.filePath("none.vcf"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QLatin1String("<pavex>station</pavex>"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("@Ann Lee(H) station\nis unknown")));
    EXPECT_TRUE(
        r.err.contains(dir_.filePath("none.vcf") + QLatin1String(": no such file or folder")));
    // The hint comes while the label is looked up, the request's own box after it, and the
    // reader's problem last.
    const qsizetype hint = r.err.indexOf(QLatin1String("<pavex>station</pavex>"));
    const qsizetype unknown = r.err.indexOf(QLatin1String("@Ann Lee(H) station\nis unknown"));
    const qsizetype problem = r.err.indexOf(QLatin1String("contacts: "));
    EXPECT_TRUE(hint < unknown && unknown < problem) << r.err.toStdString();
}

}  // namespace
}  // namespace pavex
