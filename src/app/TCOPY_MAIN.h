#pragma once
// The main window: a question, four big action buttons, the exit button and the
// copyright line. Start-up runs in its creation; the buttons hand over to the actions.

#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;

class TCOPY_MAIN : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate: start-up with its messages.
    explicit TCOPY_MAIN(QWidget *parent = nullptr);
    ~TCOPY_MAIN() override; // runs FormDestroy

    // True when start-up failed and the program must end without the window being used.
    bool terminationRequested() const { return m_terminationRequested; }

    QPushButton *BTN_EXIT;
    QLabel *LAB_ACTION;
    QGroupBox *GroupBox1;
    QPushButton *BTN_DEL;
    QPushButton *BTN_COPY;
    QPushButton *BTN_EINSAMMELN;
    QPushButton *BTN_AUSTEILEN;
    QLabel *LAB_COPYRIGHT;

    bool READ_CONFIG();
    void SET_MAIN_CAPTIONS();
    void DELETE_STUDENT_DATA(bool with_subfolders);
    void CLEAR_DIR(const QString &folder, bool with_subfolders);

public slots:
    void BTN_EXITClick();
    void BTN_DELClick();
    void BTN_COPYClick();
    void BTN_EINSAMMELNClick();
    void BTN_AUSTEILENClick();

private:
    void createControls();
    void FormCreate();
    void FormDestroy();

    bool m_terminationRequested = false;
};
