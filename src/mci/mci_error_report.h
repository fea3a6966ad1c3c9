#pragma once
// Shows a failed mciExecute command's error text to the user without blocking the caller:
// the message is a window of its own, and while one is open no second one is shown.
#include <QPointer>
#include <QString>

#include "mci.h"

class QMessageBox;

namespace glimmerfen {

class MciErrorReport {
public:
    // Shows the text of `code`; does nothing while an earlier message is still open, or
    // when the process has no widget application to show it with.
    void show(MCIERROR code);
    // The message now open, if any.
    QMessageBox* open_message() const;

private:
    QPointer<QMessageBox> box_;
};

}  // namespace glimmerfen
