#pragma once

#include <functional>
#include <optional>

#include <QString>

class QWidget;

// The file chooser for opening a file: what the program asks of it.
struct FileChooserRequest {
    QWidget* pOwner = nullptr;
    QString strCaption;
    QString strFolder;  // where it opens
    QString strFilter;  // as QFileDialog's name filters ("Sound files (*.oga);;All files (*)")
};

// Answers the chooser in place of the user: the file chosen, or nothing for Cancel.
using FileChooserResponder = std::function<std::optional<QString>(const FileChooserRequest& request)>;

// An existing file chosen by the user (through the services' responder when one is installed);
// nothing when the chooser was cancelled.
std::optional<QString> ChooseExistingFile(const FileChooserRequest& request);
