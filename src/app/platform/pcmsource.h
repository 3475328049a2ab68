// The bytes of one clip as a device an audio sink reads from, from the start or over and over.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>

class PcmSource final : public QIODevice {
public:
    explicit PcmSource(const QByteArray& bytes, QObject* parent = nullptr) : QIODevice(parent), m_bytes(bytes) {}

    // From the first byte again. Unbuffered: a buffered device would first hand out what it had
    // read ahead for the play that was cut off.
    void restart(bool looping)
    {
        if (isOpen())
            close();
        m_at = 0;
        m_looping = looping;
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // From the first byte again without closing: a sink that reads the source on, its stream open,
    // plays the new start right after what it has already queued, and one that had read it to its
    // end is woken to read again.
    void rewind(bool looping)
    {
        if (!isOpen()) {
            restart(looping);
            return;
        }
        m_at = 0;
        m_looping = looping;
        emit readyRead();
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return (m_looping ? m_bytes.size() : m_bytes.size() - m_at) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        qint64 done = 0;
        while (done < max && !m_bytes.isEmpty()) {
            if (m_at >= m_bytes.size()) {
                if (!m_looping)
                    break;
                m_at = 0;
            }
            const qint64 n = std::min(max - done, qint64(m_bytes.size()) - m_at);
            std::memcpy(data + done, m_bytes.constData() + m_at, std::size_t(n));
            done += n;
            m_at += n;
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
    bool m_looping = false;
};
