// Builds arbitrary JSON as a network source. A source the builder accepts must give a file
// that the network reader loads: the builder and the reader check the same format.
#include "i18n/error_box.h"
#include "netbuild/network_builder.h"
#include "network/network.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = [] {
        pavex::SetErrorSink([](const QString&) {});
        return true;
    }();
    (void)silenced;

    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto file = pavex::BuildNetworkFromJson(json);
    if (!file) {
        if (file.code() == pavex::BuildError::None || file.message().isEmpty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    const auto image = pavex::NetworkImageFromBytes(*file);
    static auto network = std::make_unique<pavex::Network>();
    if (!image || !pavex::LoadNetworkImage(*network, *image, QStringLiteral("built.pdb"))) {
        std::abort();
    }
    return 0;
}
