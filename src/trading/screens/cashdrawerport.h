#pragma once

#include <QSerialPort>
#include <QString>

// The cash drawer of the entry screen, on a serial port: the character "0" opens it. The port
// is opened for one kick and closed again; nothing is read back.
class CashDrawerPort
{
public:
    explicit CashDrawerPort(const QString& portName);
    ~CashDrawerPort();

    // The device of the setting farmsys.COM_PORT: "1" the first serial port, "2" the second,
    // anything else the first (COM1/COM2 on Windows, /dev/ttyS0 and /dev/ttyS1 elsewhere).
    static QString portNameFor(const QString& comPort);

    // Opens the port at 9600 baud, 8 data bits, no parity, 1 stop bit, XON/XOFF. Empty on
    // success, else the port's error.
    QString open();
    // Sends the single byte 0x30 and waits for it to leave (100 ms at most). Empty on success.
    QString kick();
    void close();

private:
    QString failure() const;

    QString m_name;
    QSerialPort m_port;
};
