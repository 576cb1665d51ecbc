// SPDX-License-Identifier: Apache-2.0
#include "LogoLimits.h"

#include "libs/config/LoadCfgPrnFile.h"

namespace logolimits {

QString TooManyDots(const QString& path, qint64 width, qint64 height)
{
    return QStringLiteral("%1 is too large: %2 × %3 dots, the limit is %4 dots").arg(path).arg(width).arg(height).arg(kMaxDots);
}

namespace {

Read ReadBounded(const CLoadCfgPrnFile& cfg, const char* key, DWORD min, DWORD max, const char* what, DWORD& value,
                 QString& problem)
{
    CString text;
    // The key is looked up as text first, so that an absent key is reported as Missing and not as
    // a bad number.
    if (!cfg.GetValueText(CString(key), text))
    {
        problem = QStringLiteral("%1 gives no %2").arg(cfg.GetFilePath().ToQString(), QString::fromLatin1(key));
        return Read::Missing;
    }
    return cfg.GetBoundedOption(CString(key), min, max, what, value, problem) ? Read::Ok : Read::Unusable;
}

} // namespace

Read ReadLogoSize(const CLoadCfgPrnFile& cfg, DWORD& dotX, DWORD& dotY, QString& problem)
{
    DWORD x = 0, y = 0;
    if (const Read r = ReadBounded(cfg, "DotX", kMinDotX, kMaxDotX, "a logo width", x, problem); r != Read::Ok)
        return r;
    if (const Read r = ReadBounded(cfg, "DotY", kMinDotY, kMaxDotY, "a logo height", y, problem); r != Read::Ok)
        return r;
    // Each side can pass its own bound and the product still be too large: 4096 x 4096 is four
    // times 2048 x 2048. The product is taken in 64 bits.
    if (qint64(x) * qint64(y) > kMaxDots)
    {
        problem = QStringLiteral("DotX × DotY = %1 × %2 in %3 is too large: the limit is %4 dots")
                      .arg(x)
                      .arg(y)
                      .arg(cfg.GetFilePath().ToQString())
                      .arg(kMaxDots);
        return Read::Unusable;
    }
    // Written only after every check, so the caller's values stay unchanged on failure.
    dotX = x;
    dotY = y;
    return Read::Ok;
}

Read ReadLogoCount(const CLoadCfgPrnFile& cfg, DWORD& count, QString& problem)
{
    return ReadBounded(cfg, "NLoghi", kMinLogos, kMaxLogos, "a number of logo slots", count, problem);
}

Read ReadModelCode(const CLoadCfgPrnFile& cfg, DWORD& code, QString& problem)
{
    return ReadBounded(cfg, "GSImodel", 0, kMaxModelCode, "a model code", code, problem);
}

} // namespace logolimits
