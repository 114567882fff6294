#include "Registry.h"

#include "ConfigFolder.h"
#include "RegistryHive.h"
#include "SaveFileCommit.h"
#include "SystemErrors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <functional>

namespace orvane {

namespace {

constexpr LONG ERROR_KEY_DELETED = 1018;
constexpr int lockWaitMs = 10000;

struct OpenKey
{
    HKEY root;
    QString path;
    DWORD access;
};

// Open key handles: the start reads settings on a worker thread as well.
QMutex handlesMutex;
QHash<HKEY, OpenKey> openKeys;
HKEY nextHandle = 0x100;

bool isRoot(HKEY hKey)
{
    return !registryRootName(hKey).isEmpty();
}

std::optional<OpenKey> lookUp(HKEY hKey)
{
    if (isRoot(hKey))
        return OpenKey{hKey, QString(), ~DWORD(0)};
    QMutexLocker locker(&handlesMutex);
    const auto found = openKeys.constFind(hKey);
    if (found == openKeys.cend())
        return std::nullopt;
    return *found;
}

HKEY addHandle(const OpenKey& key)
{
    QMutexLocker locker(&handlesMutex);
    while (openKeys.contains(nextHandle) || isRoot(nextHandle) || nextHandle == 0)
        ++nextHandle;
    const HKEY handle = nextHandle++;
    openKeys.insert(handle, key);
    return handle;
}

QString hivePath(HKEY root)
{
    return ConfigFolder::registryFolder() + QLatin1Char('/') + registryRootShortName(root)
        + QStringLiteral(".reg");
}

// The hive file's text; nothing when there is no file, which is an empty hive.
LONG readHiveFile(HKEY root, std::optional<QByteArray>& text)
{
    text.reset();
    // Every setting read comes here: the file is looked at only when it
    // cannot be opened (Qt opens no folder).
    const QString path = hivePath(root);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QFileInfo info(path);
        if (info.isDir())
            return ERROR_DIRECTORY;
        return info.exists() ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
    }
    text = file.readAll();
    return ERROR_SUCCESS;
}

struct LoadedHive
{
    LONG status; // 0, or why there is no hive
    std::optional<RegistryHive> hive;
    bool damaged = false; // some lines of the file could not be read
};

// A damaged hive gives what can still be read of it: one bad line must not
// cost the diver every other setting.
LoadedHive loadHive(HKEY root)
{
    std::optional<QByteArray> text;
    if (const LONG status = readHiveFile(root, text); status != ERROR_SUCCESS)
        return {status, std::nullopt};
    if (!text)
        return {ERROR_SUCCESS, RegistryHive(root)};
    bool damaged = false;
    auto hive = RegistryHive::parse(root, *text, &damaged);
    return {ERROR_SUCCESS, std::move(hive), damaged};
}

// A read takes only the key and value asked for from the hive, and what
// can be read of a damaged one.
LONG lookUpHive(HKEY root, const QString& path, const QString& valueName, HiveLookup& found)
{
    std::optional<QByteArray> text;
    if (const LONG status = readHiveFile(root, text); status != ERROR_SUCCESS)
        return status;
    if (!text) {
        found = HiveLookup();
        return ERROR_SUCCESS;
    }
    bool damaged = false;
    found = *RegistryHive::lookUp(root, *text, path, valueName, &damaged);
    return ERROR_SUCCESS;
}

// Keeps a damaged hive under a new name; it is never deleted. Returns that
// name, empty when it could not be moved.
QString moveAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 1; QFile::exists(target); ++n)
        target = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, target) ? target : QString();
}

// Re-reads the hive under the lock, applies the change and saves the hive
// when the change says it altered anything. A damaged hive is kept aside
// (its name in *keptAs) and written anew with what could be read of it.
LONG changeHive(HKEY root, const std::function<bool(RegistryHive&)>& change,
                QString* keptAs = nullptr)
{
    const QString folder = ConfigFolder::registryFolder();
    errno = 0;
    if (!QDir().mkpath(folder))
        return writeFailureCause(folder, errno);
    const QString path = hivePath(root);
    if (QFileInfo(path).isDir())
        return ERROR_DIRECTORY;
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs)) {
        // Only a lock held by another copy of the program is a lock violation;
        // a lock file that cannot be made says why the hive cannot be written.
        if (lock.error() == QLockFile::LockFailedError)
            return ERROR_LOCK_VIOLATION;
        return writeFailureCause(folder, errno);
    }

    LoadedHive loaded = loadHive(root);
    if (loaded.status != ERROR_SUCCESS)
        return loaded.status;
    if (loaded.damaged) {
        const QString aside = moveAside(path);
        if (aside.isEmpty())
            return ERROR_BADDB;
        if (keptAs)
            *keptAs = aside;
    }

    if (!change(*loaded.hive) && !loaded.damaged)
        return ERROR_SUCCESS;

    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return writeFailureCause(folder, errno);
    const QByteArray text = loaded.hive->toText();
    if (!writeAndCommit(file, text)) {
        const int cause = errno;
        return file.error() == QFileDevice::ResourceError ? ERROR_DISK_FULL
                                                          : writeFailureCause(folder, cause);
    }
    return ERROR_SUCCESS;
}

QString textArgument(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

LONG RegOpenKeyExA(HKEY hKey, const char* lpSubKey, DWORD ulOptions, DWORD samDesired,
                   HKEY* phkResult)
{
    Q_UNUSED(ulOptions);
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    const auto parent = lookUp(hKey);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    const QString path = joinedKeyPath(parent->path, textArgument(lpSubKey));

    HiveLookup found;
    if (const LONG status = lookUpHive(parent->root, path, QString(), found);
        status != ERROR_SUCCESS)
        return status;
    if (!path.isEmpty() && !found.keyFound)
        return ERROR_FILE_NOT_FOUND;
    *phkResult = addHandle(OpenKey{parent->root, path, samDesired});
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType,
                      quint8* lpData, DWORD* lpcbData)
{
    if (lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    const auto key = lookUp(hKey);
    if (!key)
        return ERROR_INVALID_HANDLE;

    HiveLookup found;
    if (const LONG status = lookUpHive(key->root, key->path, textArgument(lpValueName), found);
        status != ERROR_SUCCESS)
        return status;
    if (!found.keyFound)
        return key->path.isEmpty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    const std::optional<HiveValue>& value = found.value;
    if (!value)
        return ERROR_FILE_NOT_FOUND;

    if (lpType)
        *lpType = value->type;
    if (!lpcbData)
        return ERROR_SUCCESS;
    const DWORD needed = DWORD(value->data.size());
    if (lpData && *lpcbData < needed) {
        *lpcbData = needed;
        return ERROR_MORE_DATA;
    }
    if (lpData && needed > 0)
        std::memcpy(lpData, value->data.constData(), needed);
    *lpcbData = needed;
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY hKey, const char* lpSubKey, DWORD Reserved, const char* lpClass,
                     DWORD dwOptions, DWORD samDesired,
                     const SECURITY_ATTRIBUTES* lpSecurityAttributes, HKEY* phkResult,
                     DWORD* lpdwDisposition)
{
    Q_UNUSED(lpClass);
    Q_UNUSED(dwOptions);
    Q_UNUSED(lpSecurityAttributes);
    if (Reserved != 0 || !phkResult)
        return ERROR_INVALID_PARAMETER;
    const auto parent = lookUp(hKey);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    const QString path = joinedKeyPath(parent->path, textArgument(lpSubKey));
    if (!isStorableRegistryName(path))
        return ERROR_INVALID_PARAMETER;

    bool created = false;
    const LONG status = changeHive(parent->root, [&](RegistryHive& hive) {
        created = !path.isEmpty() && hive.createKey(path);
        return created;
    });
    if (status != ERROR_SUCCESS)
        return status;
    if (lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = addHandle(OpenKey{parent->root, path, samDesired});
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType,
                    const quint8* lpData, DWORD cbData)
{
    if (Reserved != 0 || (!lpData && cbData > 0))
        return ERROR_INVALID_PARAMETER;
    const auto key = lookUp(hKey);
    if (!key)
        return ERROR_INVALID_HANDLE;
    if (!(key->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    const QString name = textArgument(lpValueName);
    if (!isStorableRegistryName(name))
        return ERROR_INVALID_PARAMETER;
    const QByteArray data(reinterpret_cast<const char*>(lpData), qsizetype(cbData));

    return changeHive(key->root, [&](RegistryHive& hive) {
        // The key comes back if the hive was started afresh since it was opened.
        hive.createKey(key->path);
        hive.findKey(key->path)->setValue(name, dwType, data);
        return true;
    });
}

QString hiveFilePath(HKEY root)
{
    return hivePath(root);
}

HiveRepair repairDamagedHive(HKEY root)
{
    HiveRepair repair;
    // A sound hive, as nearly always, is only read: no lock is taken and
    // nothing is written. A damaged one is read again under the lock.
    if (!QFileInfo(hivePath(root)).isDir()) {
        const LoadedHive loaded = loadHive(root);
        if (loaded.status == ERROR_SUCCESS && !loaded.damaged)
            return repair;
    }
    repair.status = changeHive(
        root, [](RegistryHive&) { return false; }, &repair.keptAs);
    repair.damaged = !repair.keptAs.isEmpty() || repair.status == ERROR_BADDB;
    if (repair.status != ERROR_SUCCESS && repair.status != ERROR_BADDB
        && repair.status != ERROR_DIRECTORY) {
        // The hive could not be written: say so only when it is damaged.
        std::optional<QByteArray> text;
        bool damaged = false;
        if (readHiveFile(root, text) == ERROR_SUCCESS && text)
            RegistryHive::parse(root, *text, &damaged);
        repair.damaged = damaged;
    }
    return repair;
}

LONG RegCloseKey(HKEY hKey)
{
    if (isRoot(hKey))
        return ERROR_SUCCESS;
    QMutexLocker locker(&handlesMutex);
    return openKeys.remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace orvane
