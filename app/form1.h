#pragma once
// The main window.

#include <QWidget>

class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
};
