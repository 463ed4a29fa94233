/*
 * Drives a cash drawer on a serial port. open sets the port up, kick sends one byte, and close or
 * the destructor releases the port. The port is never read. Each failure comes back as text that
 * starts with the port name, and an empty string means success, so callers only test isEmpty.
 */
#include "cashdrawerport.h"

using namespace Qt::StringLiterals;

namespace
{
constexpr int kBufferSize = 4096;
constexpr int kWriteTimeoutMs = 100;
} // namespace

CashDrawerPort::CashDrawerPort(const QString& portName) : m_name(portName)
{
    m_port.setPortName(portName);
}

CashDrawerPort::~CashDrawerPort()
{
    close();
}

QString CashDrawerPort::portNameFor(const QString& comPort)
{
    // Only "2" selects the second port. "1", an empty string or anything else selects the first.
    const int index = comPort == u"2"_s ? 1 : 0;
#ifdef Q_OS_WIN
    // Windows numbers ports from one, so index 0 becomes COM1 and index 1 becomes COM2.
    return u"COM%1"_s.arg(index + 1);
#else
    return u"/dev/ttyS%1"_s.arg(index);
#endif
}

QString CashDrawerPort::failure() const
{
    return u"%1: %2"_s.arg(m_name, m_port.errorString());
}

QString CashDrawerPort::open()
{
    m_port.setReadBufferSize(kBufferSize);
    // The buffer size is set before open so that it applies from the moment the port opens.
    if (!m_port.open(QIODevice::ReadWrite))
        return failure();
    const bool set =
        m_port.setBaudRate(QSerialPort::Baud9600) && m_port.setDataBits(QSerialPort::Data8) &&
        m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop) &&
        m_port.setFlowControl(QSerialPort::SoftwareControl);
    // If any line setting fails, the message is taken while the port is still open, so the text
    // returned describes the setting that failed.
    if (!set) {
        const QString error = failure();
        m_port.close();
        return error;
    }
    return {};
}

QString CashDrawerPort::kick()
{
    // write reports how many bytes it queued; any count other than 1, including -1, is treated as
    // a failure.
    if (m_port.write("0", 1) != 1)
        return failure();
    // The byte may already be out; otherwise wait for it, but not longer than the drawer would.
    if (m_port.bytesToWrite() > 0 && !m_port.waitForBytesWritten(kWriteTimeoutMs))
        return failure();
    return {};
}

void CashDrawerPort::close()
{
    if (m_port.isOpen())
        m_port.close();
}
