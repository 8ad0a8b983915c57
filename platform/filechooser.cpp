/*
 * Takes one file path from an installed responder, or else from a modal Qt dialog.
 */
#include "platform/filechooser.h"

#include <QFileDialog>

#include "platform/services.h"

std::optional<QString> ChooseExistingFile(const FileChooserRequest& request)
{
    if (const FileChooserResponder& responder = Services().fileChooser)
        return responder(request);
    QFileDialog chooser(request.pOwner, request.strCaption, request.strFolder, request.strFilter);
    // This mode allows a single existing file, so front() below is the whole selection.
    chooser.setFileMode(QFileDialog::ExistingFile);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return chooser.selectedFiles().front();
}
