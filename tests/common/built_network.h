#pragma once
// A test network from a JSON source: built with the builder and loaded with the reader, as a
// shipped file would be. A source that does not build or load fails the test that uses it.
#include "netbuild/network_builder.h"
#include "network/network.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace pavex::test {

inline std::unique_ptr<Network> LoadBuiltNetwork(
    const QByteArray& json, const QString& path = QStringLiteral("fixture.pdb"))
{
    const auto file = BuildNetworkFromJson(json);
    EXPECT_TRUE(file) << file.message().toStdString();
    if (!file) {
        return nullptr;
    }
    const auto image = NetworkImageFromBytes(*file);
    EXPECT_TRUE(image);
    if (!image) {
        return nullptr;
    }
    auto network = std::make_unique<Network>();
    const LoadStatus loaded = LoadNetworkImage(*network, *image, path);
    EXPECT_TRUE(loaded) << loaded.message().toStdString();
    return network;
}

}  // namespace pavex::test
