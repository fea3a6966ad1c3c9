#pragma once
// The settings dialog: edits the settings record, shows a sample of the screen caption,
// and saves all of it on OK.
#include <QWidget>
#include <functional>
#include <memory>

#include "frm_set_controls.h"
#include "frm_set_services.h"

namespace glimmerfen {

struct SaverOption;
class SettingsStore;

class frmSet final : public QWidget {
    Q_OBJECT
public:
    // Opens the settings store for one save. A store lives only for the OK that writes
    // through it, so that nothing a refused write left pending can reach the file later.
    using StoreOpener = std::function<std::unique_ptr<SettingsStore>()>;

    // `option` is the process's settings record; it must outlive the dialog.
    frmSet(SaverOption& option, StoreOpener open_store, FrmSetServices services = real_frm_set_services());
    ~frmSet() override;

    // Fills the controls from the record, centres the dialog on the screen and shows it,
    // modeless; returns once it is visible.
    void set_frmSet();

    const FrmSetControls& controls() const { return c_; }

signals:
    // The dialog has been closed, by OK, CANCEL or the window manager, and is going away.
    void unloaded();

protected:
    // A close asked for from outside (a window manager's close) is a CANCEL.
    void closeEvent(QCloseEvent* event) override;

private:
    void connect_handlers();
    void select_font(const QString& stored);
    void show_sample();
    void Colorbox_Click(int index);
    void Command1_Click();  // OK
    void Command2_Click();  // CANCEL
    void Command3_Click();  // browse for the music
    void Command4_Click();  // browse for the movie
    void unload();

    SaverOption& option_;
    StoreOpener open_store_;
    FrmSetServices services_;
    FrmSetControls c_;
    // What the fill put in boxLabel. The box holds at most 32767 characters, so a longer
    // stored text shows cut; OK saves the stored text whole unless the box was changed.
    QString label_as_filled_;
    bool unloaded_ = false;
    bool saving_ = false;  // OK's write is under way on its own thread
};

}  // namespace glimmerfen
