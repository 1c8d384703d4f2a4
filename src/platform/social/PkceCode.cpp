/*
 * Produces unpadded base64url text, either from secure random bytes or from a SHA-256 digest.
 * generate() pairs a 32-byte verifier with its challenge.
 */
#include "platform/social/PkceCode.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
}

QByteArray PkceCode::randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    // system() reads the kernel's generator; the global one is seeded and must not make secrets.
    QRandomGenerator *random = QRandomGenerator::system();
    for (char &byte : raw)
        byte = char(random->bounded(256));
    // Without padding, 32 bytes give 43 characters and 24 bytes give 32.
    return raw.toBase64(kBase64Url);
}

QByteArray PkceCode::challengeFor(const QByteArray &verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(kBase64Url);
}

PkceCode PkceCode::generate()
{
    PkceCode code;
    code.verifier = randomToken(32);
    code.challenge = challengeFor(code.verifier);
    return code;
}
