/*
 * Takes one report object through the life of its message box: shown without waiting, left alone
 * by a second failure, closed, then shown anew for another error. The steps build on each other,
 * so their order matters.
 */
#include "mci/mci_error_report.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

#include "mci/mci_error_text.h"

using namespace glimmerfen;

TEST(MciErrorReport, ShowsTheJapaneseTextWithoutBlockingAndNeverPilesUp) {
    MciErrorReport report;
    QElapsedTimer clock;
    clock.start();
    report.show(275);  // returns at once: an exec() would wait here for a click
    EXPECT_LT(clock.elapsed(), 2000);
    QMessageBox* box = report.open_message();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->text(), mci_error_text(275));

    report.show(263);
    EXPECT_EQ(report.open_message(), box) << "a second failure while the first is open shows nothing";
    EXPECT_EQ(box->text(), mci_error_text(275));
    int open_boxes = 0;
    // Counts boxes across the whole application, since open_message() could not reveal a second
    // one.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++open_boxes;
    EXPECT_EQ(open_boxes, 1);

    box->close();
    // Closing only queues the box's deletion, and no event loop runs here to carry it out.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(report.open_message(), nullptr) << "closing the message frees it";
    report.show(263);
    ASSERT_NE(report.open_message(), nullptr);
    EXPECT_EQ(report.open_message()->text(), mci_error_text(263));
    report.open_message()->close();
}
