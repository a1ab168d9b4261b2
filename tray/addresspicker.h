#pragma once
// "Adresse wählen": a small window of its own for picking an address from the keyboard. It opens with the
// focus in a search box over the cached address list (the menu's order, the lists' find-as-you-type rule),
// each address with its expiry date and purpose note beside it. Up, Down, Page Up and Page Down move through
// the list from the box; Enter or a double click puts the address on the clipboard and closes the window;
// Escape closes it; "Öffnen" shows the main window.
//
// On Wayland a program may set the clipboard only from a surface that has the keyboard focus, and a menu
// without a parent surface has nowhere to appear: a focused window of our own is the way that works there.
// The window is made once and reused; its rows are made again only when the cache changed, and the cache
// is parsed once for the menu and the picker together.

#include <QWidget>

class AddressFilterModel;
class AddressPickerModel;
class Clipboard;
class MenuCache;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SettingsStore;

class AddressPicker final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressPicker)
public:
    // The rows come from the program's one MenuCache, shared with the address menu.
    AddressPicker(const SettingsStore& settings, MenuCache& cache, Clipboard& clipboard, QWidget* parent = nullptr);
    ~AddressPicker() override;

    // Shows the window with an empty search, the first address chosen and the focus in the box; brings it
    // to the front when it is open already.
    void Open();
    // The same with an address the cached list does not hold yet (one just made) as the first row, chosen;
    // until the next Open.
    void OpenWithNewAddress(const QString& address);
    // Puts the chosen row's address on the clipboard and closes; nothing when no row is chosen.
    void CopyCurrent();
    // The address of the chosen row, empty when none is.
    QString CurrentAddress() const;

    QLineEdit* SearchBox() const { return m_box; }
    QTableView* List() const { return m_list; }
    QLabel* CountLabel() const { return m_count; }
    QPushButton* OpenButton() const { return m_open; }
    AddressPickerModel& Rows() const { return *m_rows; }
    AddressFilterModel& Filter() const { return *m_filter; }

signals:
    // An address was chosen; it is on the clipboard already and the window is closed.
    void AddressChosen(const QString& address);
    // "Öffnen" was pressed; the window is closed.
    void OpenRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Present();
    void ApplyText(const QString& text);
    void ChooseFirstRow();
    void PlaceOnScreen();

    Clipboard& m_clipboard;
    AddressPickerModel* m_rows;
    AddressFilterModel* m_filter;
    QLineEdit* m_box;
    QLabel* m_count;
    QTableView* m_list;
    QPushButton* m_open;
};
