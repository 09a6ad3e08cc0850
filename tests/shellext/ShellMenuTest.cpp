// libzv_shell.so as the launcher sees it: loaded with dlopen, reached through its exports.

#include "ShellTestSupport.h"
#include "shellext/ShellInterfaces.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <future>
#include <string>
#include <vector>

namespace {

// Each pointer stays null when the library fails to load or lacks that symbol. Only the first test
// asserts that all four are present.
struct TExports {
    TDllGetClassObject GetClassObject = nullptr;
    TDllCanUnloadNow CanUnloadNow = nullptr;
    TDllRegisterServer RegisterServer = nullptr;
    TDllUnregisterServer UnregisterServer = nullptr;
};

const TExports& Exports() {
    // The lambda runs once per test process, so the library is loaded once and never closed, and
    // the pointers stay valid across all tests. RTLD_NOW makes an unresolved dependency fail the
    // dlopen instead of a later call.
    static const TExports exports = [] {
        TExports e;
        void* module = dlopen(ZV_SHELL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return e;
        e.GetClassObject = reinterpret_cast<TDllGetClassObject>(dlsym(module, "DllGetClassObject"));
        e.CanUnloadNow = reinterpret_cast<TDllCanUnloadNow>(dlsym(module, "DllCanUnloadNow"));
        e.RegisterServer = reinterpret_cast<TDllRegisterServer>(dlsym(module, "DllRegisterServer"));
        e.UnregisterServer =
            reinterpret_cast<TDllUnregisterServer>(dlsym(module, "DllUnregisterServer"));
        return e;
    }();
    return exports;
}

// Each call hands out a new factory reference, which the caller must Release. CanUnloadNow counts
// that reference until it is released.
IClassFactory* Factory() {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(Exports().GetClassObject(CLSID_ZVMenu, IID_IClassFactory,
                                       reinterpret_cast<void**>(&factory)),
              S_OK);
    return factory;
}

// A new menu object, as its IShellExtInit face.
IShellExtInit* NewMenu() {
    IClassFactory* factory = Factory();
    IShellExtInit* menu = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&menu)),
              S_OK);
    // The factory is released at once, and the created menu keeps its own reference count.
    factory->Release();
    return menu;
}

IContextMenu* ContextMenuOf(IShellExtInit* init) {
    // A successful QueryInterface adds a reference, so the caller releases both this face and
    // `init`.
    IContextMenu* menu = nullptr;
    EXPECT_EQ(init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu)), S_OK);
    return menu;
}

// TSelection is a stack-owned fake selection. Its AddRef and Release always return 1 and never
// free anything, and QueryInterface refuses every interface. GetData reports the configured result
// only for CF_HDROP.
class TSelection final : public IDataObject {
public:
    explicit TSelection(std::vector<std::string> paths, HRESULT getData = S_OK)
        : FPaths(std::move(paths))
        , FGetData(getData) {}
    HRESULT QueryInterface(const IID&, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    HRESULT GetData(std::uint32_t format) override {
        return format == CF_HDROP ? FGetData : DV_E_FORMATETC;
    }
    std::uint32_t DragQueryFile(std::uint32_t index, char* buffer, std::uint32_t size) override {
        // This follows the drag-query convention: index 0xFFFFFFFF asks for the count. Otherwise
        // the call copies at most size-1 bytes plus a terminator and returns the full length. For
        // example, "/a.jpg" with size 4 fills "/a." and returns 6.
        if (index == 0xFFFFFFFFu)
            return static_cast<std::uint32_t>(FPaths.size());
        const std::string& path = FPaths.at(index);
        if (buffer && size > 0) {
            const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
            std::memcpy(buffer, path.data(), n);
            buffer[n] = '\0';
        }
        return static_cast<std::uint32_t>(path.size());
    }

private:
    std::vector<std::string> FPaths;
    HRESULT FGetData;
};

class TMenuSink final : public IMenuSink {
public:
    // Every insertion is recorded and accepted, so the test can check each position, id and text
    // the menu asked for.
    bool InsertMenuItem(std::uint32_t position, std::uint32_t id, const char* text) override {
        Items.push_back({position, id, text});
        return true;
    }
    struct TItem {
        std::uint32_t Position;
        std::uint32_t Id;
        std::string Text;
    };
    std::vector<TItem> Items;
};

// The window's end of the socket, byte for byte: records each message whole and answers only
// when told.
class TRawWindow {
public:
    explicit TRawWindow(const QString& path) {
        // Clears a socket file left at this path by an earlier run, since listen would otherwise
        // fail on the existing name.
        QLocalServer::removeServer(path);
        EXPECT_TRUE(FServer.listen(path));
        QObject::connect(&FServer, &QLocalServer::newConnection, [this] {
            // Data is kept per connection, in the order connections are accepted, so message i is
            // whatever the i-th connection sent.
            while (QLocalSocket* socket = FServer.nextPendingConnection()) {
                FSockets.push_back(socket);
                FReceived.append(QByteArray());
                const qsizetype index = FReceived.size() - 1;
                QObject::connect(socket, &QLocalSocket::readyRead, socket,
                                 [this, socket, index] { FReceived[index] += socket->readAll(); });
            }
        });
    }
    // Whether message `index` arrived whole.
    bool Complete(qsizetype index) const {
        // A message is a 12-byte header whose little-endian 32-bit length sits at offset 8,
        // followed by that many bytes. For example, the text "/>" arrives as 14 bytes with length
        // 2.
        if (index >= FReceived.size() || FReceived[index].size() < 12)
            return false;
        return FReceived[index].size() ==
               12 + qFromLittleEndian<quint32>(FReceived[index].constData() + 8);
    }
    void Answer(qsizetype index) {
        // The answer is four zero bytes written on the same connection as the message.
        FSockets[index]->write(QByteArray(4, '\0'));
        FSockets[index]->flush();
    }
    const QList<QByteArray>& Received() const { return FReceived; }

private:
    QLocalServer FServer;
    std::vector<QLocalSocket*> FSockets;
    QList<QByteArray> FReceived;
};

QByteArray Header(quint32 length) {
    // The other eight header bytes stay zero, and the expected messages compare against them byte
    // for byte.
    QByteArray header(12, '\0');
    qToLittleEndian<quint32>(length, header.data() + 8);
    return header;
}

TEST(ShellMenu, TheFourExportsAndTheClassObject) {
    const TExports& e = Exports();
    ASSERT_TRUE(e.GetClassObject && e.CanUnloadNow && e.RegisterServer && e.UnregisterServer)
        << dlerror();

    // This CLSID is deliberately not the menu's, so the export must refuse it.
    const CLSID other = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
    // A non-null sentinel lets the next check prove that the export clears the output on failure.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(e.GetClassObject(other, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    object = reinterpret_cast<void*>(0x1);
    // The class is known, but the export hands out only IClassFactory.
    EXPECT_EQ(e.GetClassObject(CLSID_ZVMenu, IID_IContextMenu, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    // IUnknown is answered with the IContextMenu face.
    IShellExtInit* init = NewMenu();
    IContextMenu* menu = ContextMenuOf(init);
    void* unknown = nullptr;
    // Asking either face for IUnknown must give the same pointer as the IContextMenu face. This
    // extra reference is released separately.
    EXPECT_EQ(init->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(unknown, static_cast<void*>(menu));
    static_cast<IUnknown*>(unknown)->Release();
    menu->Release();
    init->Release();
}

TEST(ShellMenu, UnloadableOnlyWithoutObjectsLocksOrFactoryReferences) {
    const TExports& e = Exports();
    // This initial S_OK relies on earlier tests having released everything, because all tests
    // share the one loaded module.
    EXPECT_EQ(e.CanUnloadNow(), S_OK);
    IClassFactory* factory = Factory();
    EXPECT_EQ(e.CanUnloadNow(), S_FALSE) << "a factory reference is out";
    IShellExtInit* menu = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&menu)),
              S_OK);
    IShellExtInit* second = nullptr;
    ASSERT_EQ(
        factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&second)),
        S_OK);
    EXPECT_NE(menu, second) << "every creation makes a new object";
    factory->Release();
    EXPECT_EQ(e.CanUnloadNow(), S_FALSE) << "two menus live";
    // The counts 2, 1 and 0 show that a newly created object starts at one reference and is freed
    // at zero.
    menu->AddRef();
    EXPECT_EQ(menu->Release(), 1u);
    EXPECT_EQ(menu->Release(), 0u);
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(e.CanUnloadNow(), S_OK);

    factory = Factory();
    EXPECT_EQ(factory->LockServer(true), S_OK);
    factory->Release();
    EXPECT_EQ(e.CanUnloadNow(), S_FALSE) << "the server is locked";
    factory = Factory();
    EXPECT_EQ(factory->LockServer(false), S_OK);
    factory->Release();
    EXPECT_EQ(e.CanUnloadNow(), S_OK);

    // Any non-null outer object asks for aggregation, which the factory must refuse and answer
    // with a null output.
    IUnknown* aggregate = reinterpret_cast<IUnknown*>(menu);
    factory = Factory();
    void* refused = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->CreateInstance(aggregate, IID_IShellExtInit, &refused),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(refused, nullptr);
    factory->Release();
    EXPECT_EQ(e.CanUnloadNow(), S_OK);
}

TEST(ShellMenu, MenuItemAndHelpTextBoundedByTheCallersBuffer) {
    IShellExtInit* init = NewMenu();
    IContextMenu* menu = ContextMenuOf(init);
    TMenuSink sink;
    // The arguments are the insert position 3, first id 100, last id 200 and flags 0. The result 1
    // is the number of ids the menu used, and its single item takes the first id.
    EXPECT_EQ(menu->QueryContextMenu(&sink, 3, 100, 200, 0), 1);
    ASSERT_EQ(sink.Items.size(), 1u);
    EXPECT_EQ(sink.Items[0].Position, 3u);
    EXPECT_EQ(sink.Items[0].Id, 100u);
    EXPECT_EQ(sink.Items[0].Text, "Send to Zoravel");

    struct TCase {
        std::uintptr_t Command;
        std::uint32_t Size;
        HRESULT Result;
        const char* Text;
    };
    // The help text is 26 characters. Size 27 holds it exactly, size 8 holds 7 characters plus the
    // terminator, and size 1 holds only the terminator. Size 0 has no room even for the zero, and
    // command 1 is not this menu's.
    const TCase cases[] = {
        {0, 64, S_OK, "Add file(s) to the Zoravel"},
        {0, 27, S_OK, "Add file(s) to the Zoravel"}, // exactly the text and its zero
        {0, 8, S_OK, "Add fil"},
        {0, 1, S_OK, ""},
        {0, 0, E_INVALIDARG, nullptr},
        {1, 64, E_INVALIDARG, nullptr},
    };
    for (const TCase& c : cases) {
        // The buffer lies inside a larger one whose guard bytes must stay.
        std::vector<char> memory(c.Size + 16, '#');
        char* buffer = memory.data() + 8;
        EXPECT_EQ(menu->GetCommandString(c.Command, GCS_HELPTEXTA, nullptr, buffer, c.Size),
                  c.Result)
            << c.Command << " " << c.Size;
        if (c.Text) {
            EXPECT_STREQ(buffer, c.Text);
        }
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(memory[i], '#');
            EXPECT_EQ(memory[memory.size() - 1 - i], '#') << c.Size;
        }
    }
    menu->Release();
    init->Release();
}

TEST(ShellMenu, InitializeNeedsTheSelection) {
    IShellExtInit* init = NewMenu();
    // A null data object fails with E_FAIL, and a GetData error is passed back unchanged. An empty
    // selection is still accepted.
    EXPECT_EQ(init->Initialize(nullptr, nullptr, nullptr), E_FAIL);
    TSelection refusing({"/a.jpg"}, DV_E_FORMATETC);
    EXPECT_EQ(init->Initialize(nullptr, &refusing, nullptr), DV_E_FORMATETC);
    TSelection none({});
    EXPECT_EQ(init->Initialize(nullptr, &none, nullptr), S_OK);
    init->Release();
}

TEST(ShellMenu, InvokeSendsTheListTextAndWaitsForTheAnswer) {
    THomeSandBox home;
    TRawWindow window(home.Runtime() + QStringLiteral("/TZVMainForm"));
    // The path is 5002 bytes, longer than Linux's PATH_MAX of 4096, and must still arrive
    // unshortened.
    const std::string longPath = "/" + std::string(3000, 'x') + "/" + std::string(2000, 'y');
    struct TCase {
        const char* Name;
        std::vector<std::string> Paths;
        QByteArray Text;
    };
    // Every path is followed by '>', the last one included. A path that itself holds '>' is
    // dropped, an empty selection sends a header with length 0, and UTF-8 bytes pass through
    // unchanged.
    const TCase cases[] = {
        {"files and folders in order",
         {"/pictures/b.jpg", "/pictures/Holiday", "/pictures/a c.png", "/mnt/disk/"},
         "/pictures/b.jpg>/pictures/Holiday>/pictures/a c.png>/mnt/disk/>"},
        {"the root", {"/"}, "/>"},
        {"a long path whole", {longPath}, QByteArray::fromStdString(longPath) + '>'},
        {"a path holding > left out", {"/p/a>b.jpg", "/p/c.jpg"}, "/p/c.jpg>"},
        {"nothing", {}, ""},
        {"UTF-8",
         {"/bilder/Gr\xc3\xbc\xc3\x9f"
          "e.jpg"},
         "/bilder/Gr\xc3\xbc\xc3\x9f"
         "e.jpg>"},
    };
    // Each case opens exactly one connection, so `index` tracks that case's message in TRawWindow.
    qsizetype index = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        IShellExtInit* init = NewMenu();
        TSelection selection(c.Paths);
        ASSERT_EQ(init->Initialize(nullptr, &selection, nullptr), S_OK);
        IContextMenu* menu = ContextMenuOf(init);
        TInvokeCommandInfo info;
        info.lpVerb = MakeIntVerb(0);
        // InvokeCommand blocks until it gets an answer, so it runs on another thread. That leaves
        // this thread free to run Qt events through qWaitFor, which lets the server receive the
        // message.
        std::future<HRESULT> invoked =
            std::async(std::launch::async, [&] { return menu->InvokeCommand(&info); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Complete(index); }, 10000));
        EXPECT_EQ(window.Received()[index], Header(c.Text.size()) + c.Text);
        // The sender is still waiting: the window has not answered.
        EXPECT_EQ(invoked.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        window.Answer(index);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return invoked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            10000));
        EXPECT_EQ(invoked.get(), S_OK);
        // Delivered is set on the info structure once the window's answer has been read.
        EXPECT_TRUE(info.Delivered);
        menu->Release();
        init->Release();
        ++index;
    }
}

TEST(ShellMenu, AVerbTextOrAnotherCommandSendsNothing) {
    THomeSandBox home;
    TRawWindow window(home.Runtime() + QStringLiteral("/TZVMainForm"));
    IShellExtInit* init = NewMenu();
    TSelection selection({"/a.jpg"});
    ASSERT_EQ(init->Initialize(nullptr, &selection, nullptr), S_OK);
    IContextMenu* menu = ContextMenuOf(init);
    TInvokeCommandInfo info;
    // A string verb fails with E_FAIL, while an integer verb other than 0 and a null info fail
    // with E_INVALIDARG. None of them opens a connection.
    info.lpVerb = "open";
    EXPECT_EQ(menu->InvokeCommand(&info), E_FAIL);
    info.lpVerb = MakeIntVerb(1);
    EXPECT_EQ(menu->InvokeCommand(&info), E_INVALIDARG);
    EXPECT_EQ(menu->InvokeCommand(nullptr), E_INVALIDARG);
    // Processing events lets any pending connection reach the server before the emptiness check,
    // so a wrongly sent message would be seen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.Received().isEmpty());
    EXPECT_FALSE(info.Delivered);
    menu->Release();
    init->Release();
}

} // namespace
