#include "mci_error_report.h"

#include <QApplication>
#include <QMessageBox>

#include "mci_error_text.h"

namespace glimmerfen {

QMessageBox* MciErrorReport::open_message() const { return box_.data(); }

void MciErrorReport::show(MCIERROR code) {
    if (box_) return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    auto* box =
        new QMessageBox(QMessageBox::Critical, QString::fromUtf8("MCI エラー"), mci_error_text(code), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal and never exec(): the caller (a timer tick of the saver) goes on at once.
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    box_ = box;
    box->show();
}

}  // namespace glimmerfen
