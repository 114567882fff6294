#include "Registry.h"

#include "ConfigFolder.h"
#include "RegistryHive.h"
#include "SaveFileCommit.h"
#include "SystemErrors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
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

// Open key handles; the program has one thread, the tests several processes.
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
    QFile file(hivePath(root));
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
    text = file.readAll();
    return ERROR_SUCCESS;
}

struct LoadedHive
{
    LONG status; // 0, or why there is no hive
    std::optional<RegistryHive> hive;
};

LoadedHive loadHive(HKEY root)
{
    std::optional<QByteArray> text;
    if (const LONG status = readHiveFile(root, text); status != ERROR_SUCCESS)
        return {status, std::nullopt};
    if (!text)
        return {ERROR_SUCCESS, RegistryHive(root)};
    auto hive = RegistryHive::parse(root, *text);
    if (!hive)
        return {ERROR_BADDB, std::nullopt};
    return {ERROR_SUCCESS, std::move(hive)};
}

// A read takes only the key and value asked for from the hive.
LONG lookUpHive(HKEY root, const QString& path, const QString& valueName, HiveLookup& found)
{
    std::optional<QByteArray> text;
    if (const LONG status = readHiveFile(root, text); status != ERROR_SUCCESS)
        return status;
    if (!text) {
        found = HiveLookup();
        return ERROR_SUCCESS;
    }
    auto lookup = RegistryHive::lookUp(root, *text, path, valueName);
    if (!lookup)
        return ERROR_BADDB;
    found = std::move(*lookup);
    return ERROR_SUCCESS;
}

// Keeps a hive that cannot be parsed under a new name; it is never deleted.
bool moveAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 1; QFile::exists(target); ++n)
        target = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, target);
}

// Re-reads the hive under the lock, applies the change and saves the hive
// when the change says it altered anything.
LONG changeHive(HKEY root, const std::function<bool(RegistryHive&)>& change)
{
    const QString folder = ConfigFolder::registryFolder();
    errno = 0;
    if (!QDir().mkpath(folder))
        return writeFailureCause(folder, errno);
    const QString path = hivePath(root);
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(lockWaitMs)) {
        // Only a lock held by another copy of the program is a lock violation;
        // a lock file that cannot be made says why the hive cannot be written.
        if (lock.error() == QLockFile::LockFailedError)
            return ERROR_LOCK_VIOLATION;
        return writeFailureCause(folder, errno);
    }

    LoadedHive loaded = loadHive(root);
    bool startedAfresh = false;
    if (loaded.status == ERROR_BADDB) {
        if (!moveAside(path))
            return ERROR_BADDB;
        loaded = {ERROR_SUCCESS, RegistryHive(root)};
        startedAfresh = true;
    }
    if (loaded.status != ERROR_SUCCESS)
        return loaded.status;

    if (!change(*loaded.hive) && !startedAfresh)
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

LONG RegCloseKey(HKEY hKey)
{
    if (isRoot(hKey))
        return ERROR_SUCCESS;
    QMutexLocker locker(&handlesMutex);
    return openKeys.remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace orvane
