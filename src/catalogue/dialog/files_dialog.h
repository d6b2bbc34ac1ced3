#pragma once
// The network files dialog (110): lists the network files below the device root, loads the one
// chosen, deletes files, and sends or receives them through the exchange program.
#include "catalogue/catalogue_list.h"
#include "catalogue/update_download.h"
#include "network/network_file.h"
#include "platform/dialog.h"

#include <QString>
#include <functional>

namespace pavex {

struct FilesDialogSetup {
    QString deviceRoot;
    QString exchangeProgram;  // the "Exchange Program" setting; empty: the built-in one
    // The main window's load of a network file (LoadNetworkAndRefresh).
    std::function<LoadStatus(const QString& path)> loadNetwork;
    // Empties the main window's departure and arrival fields and shows its home pane.
    std::function<void()> clearMainFields;
    // Where Update asks for newer copies, and how long it waits.
    UpdateOptions update;
};

// Run modally; the result is 1 when a network was chosen and loaded, otherwise the command that
// closed the dialog (2 or 40008).
class FilesDialog : public platform::Dialog {
public:
    explicit FilesDialog(FilesDialogSetup setup);

    // The rows behind the list view, in its order.
    const CatalogueList& Catalogue() const { return catalogue_; }

protected:
    void OnInit() override;
    void OnTimer(int timerId) override;
    void OnCommand(int id, platform::Notify code) override;

private:
    void Fill();
    // Shows the boxes of the files the catalogue could not read, then forgets them.
    void ReportUnreadFiles();
    void SelectChosen();
    void DeleteChosen();
    void UpdateChosen();
    int ChosenRow() const;
    void ClearMainFields();

    FilesDialogSetup setup_;
    CatalogueList catalogue_;
};

}  // namespace pavex
