// Reads arbitrary bytes as an address book file and parses the station tags of every card, for a
// city taken from the input too, the way the contact list does.
#include "pim/contacts.h"
#include "pim/vcard.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

namespace {
volatile int64_t g_sink = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pavex;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first line, when short, is the network's city.
    const qsizetype newline = bytes.indexOf('\n');
    const QString city =
        newline >= 0 && newline < 40 ? QString::fromUtf8(bytes.first(newline)) : QString();
    const VCardReadResult cards = ReadVCards(bytes);
    int64_t sink = qsizetype(cards.problems.size());
    for (const ContactRecord& record : cards.records) {
        for (const ContactEntry& entry : EntriesOfRecord(record, city))
            sink += ContactLabel(entry).size() + entry.stationText.size() + entry.address.size();
    }
    // The whole input as one note, without the vCard around it.
    StationTexts texts;
    ParseStationTags(QString::fromUtf8(bytes), city, texts);
    sink += texts[0].size() + texts[1].size() + texts[2].size();
    g_sink = sink;
    return 0;
}
