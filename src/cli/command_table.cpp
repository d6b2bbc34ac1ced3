// Every command of pavex-cli. A new command is its cmd_<name>.cpp (listed in CMakeLists.txt),
// which defines its Command, and its line below: the declaration with its place in the table.
#include "cli/command.h"

namespace pavex::cli {

extern const Command kBuildCommand, kCatalogueCommand, kHelpCommand, kImportGtfsCommand,
    kInfoCommand, kLinesCommand, kRouteCommand, kServeCommand, kStationsCommand, kTextsCommand,
    kUpdateCommand;

namespace {

const Command* const kCommands[] = {
    &kBuildCommand,    &kCatalogueCommand, &kHelpCommand,   &kImportGtfsCommand,
    &kInfoCommand,     &kLinesCommand,     &kRouteCommand,  &kServeCommand,
    &kStationsCommand, &kTextsCommand,     &kUpdateCommand,
};

}  // namespace

std::span<const Command* const> Commands()
{
    return kCommands;
}

}  // namespace pavex::cli
