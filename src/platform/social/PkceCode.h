#pragma once

#include <QByteArray>

// The proof key of one authorization-code exchange (RFC 7636, method S256): the client keeps
// the verifier and sends only its challenge with the authorization request, so a code caught
// on its way back to us is worthless to anyone else.
struct PkceCode {
    QByteArray verifier;  // 43 characters of base64url over 32 random bytes
    QByteArray challenge; // base64url(SHA-256(verifier)), no padding

    static PkceCode generate();
    static QByteArray challengeFor(const QByteArray &verifier);
    // base64url text over `bytes` bytes of the operating system's secure random generator.
    static QByteArray randomToken(int bytes);
};
