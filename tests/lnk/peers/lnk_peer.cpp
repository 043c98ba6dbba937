// A Windows program that creates and reads shortcuts through the shell's own IShellLinkW, so
// that the tests can hold our .lnk reader and writer against an independent implementation.
// Built with mingw-w64 and run under Wine.
//
//   lnk_peer.exe BATCH OUTPUT
//
// BATCH holds UTF-8 lines of tab-separated fields, one command each:
//   read    LINK
//   create  LINK TARGET ARGUMENTS WORKING_FOLDER ICON ICON_INDEX DESCRIPTION
// OUTPUT receives one UTF-8 line per command:
//   read    LINK OK PATH IDLIST_PATH ARGUMENTS WORKING_FOLDER ICON ICON_INDEX DESCRIPTION
//   create  LINK OK
// or the command, the link, "ERR" and the failing step.

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converts UTF-8 to UTF-16 in two passes. The first call, with a null buffer, returns the number
// of wide characters needed. The second fills a string of exactly that size. An empty input
// returns at once and is never handed to the conversion with a zero length.
std::wstring FromUtf8(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

// Works like FromUtf8 in reverse, sized in two passes. The byte count can exceed the character
// count: one wide "ü" becomes two UTF-8 bytes.
std::string ToUtf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string narrow(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(), size, nullptr,
                        nullptr);
    return narrow;
}

// Splits at every tab and keeps empty fields, so "a\t\tb" gives "a", "", "b". A field is pushed
// before each possible return, so even a line without a tab yields one field and the result is
// never empty.
std::vector<std::wstring> Split(const std::wstring& line)
{
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find(L'\t', start);
        // With no tab left, npos as the length takes the rest of the line.
        fields.push_back(line.substr(start, tab == std::wstring::npos ? tab : tab - start));
        if (tab == std::wstring::npos)
            return fields;
        start = tab + 1;
    }
}

// Reads a field past the end of a short command line as empty, so unset trailing create fields
// need no tabs.
std::wstring Field(const std::vector<std::wstring>& fields, size_t index)
{
    return index < fields.size() ? fields[index] : std::wstring();
}

std::wstring Failure(const wchar_t* step, HRESULT result)
{
    wchar_t text[64];
    // The 64-character buffer bounds the text. The HRESULT is printed as eight hex digits after
    // the step name.
    swprintf(text, 64, L"ERR\t%ls 0x%08lx", step, static_cast<unsigned long>(result));
    return text;
}

// Loads the link through IShellLinkW and its IPersistFile, then returns "OK" and seven
// tab-separated values. Each failing step releases the interfaces obtained so far and names itself
// in the answer.
std::wstring Read(const std::wstring& path)
{
    IShellLinkW* link = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, reinterpret_cast<void**>(&link));
    if (FAILED(result))
        return Failure(L"CoCreateInstance", result);
    IPersistFile* file = nullptr;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (FAILED(result)) {
        link->Release();
        return Failure(L"QueryInterface", result);
    }
    result = file->Load(path.c_str(), 0);
    if (FAILED(result)) {
        file->Release();
        link->Release();
        return Failure(L"Load", result);
    }
    // Every buffer starts as an empty string, so a getter that writes nothing leaves an empty
    // field in the answer rather than garbage.
    wchar_t target[MAX_PATH] = L"";
    WIN32_FIND_DATAW data{};
    link->GetPath(target, MAX_PATH, &data, SLGP_UNCPRIORITY);
    wchar_t listPath[MAX_PATH] = L"";
    PIDLIST_ABSOLUTE list = nullptr;
    // Turns the ID list into a file-system path as a second view of the target. A list with no
    // such path leaves the field empty. The list belongs to the caller and is freed with
    // CoTaskMemFree.
    if (SUCCEEDED(link->GetIDList(&list)) && list) {
        if (!SHGetPathFromIDListW(list, listPath))
            listPath[0] = 0;
        CoTaskMemFree(list);
    }
    wchar_t arguments[1024] = L"";
    link->GetArguments(arguments, 1024);
    wchar_t folder[MAX_PATH] = L"";
    link->GetWorkingDirectory(folder, MAX_PATH);
    wchar_t icon[MAX_PATH] = L"";
    int iconIndex = 0;
    link->GetIconLocation(icon, MAX_PATH, &iconIndex);
    wchar_t description[1024] = L"";
    link->GetDescription(description, 1024);
    file->Release();
    link->Release();
    return std::wstring(L"OK\t") + target + L"\t" + listPath + L"\t" + arguments + L"\t" + folder +
           L"\t" + icon + L"\t" + std::to_wstring(iconIndex) + L"\t" + description;
}

// Builds a link from the fields: 1 is the link file, 2 the target, and 3 to 7 the arguments,
// working folder, icon, icon index and description. Only non-empty optional fields are set. The
// icon index is used only with an icon, and _wtoi turns a non-numeric index into 0.
std::wstring Create(const std::vector<std::wstring>& fields)
{
    IShellLinkW* link = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IShellLinkW, reinterpret_cast<void**>(&link));
    if (FAILED(result))
        return Failure(L"CoCreateInstance", result);
    result = link->SetPath(Field(fields, 2).c_str());
    if (FAILED(result)) {
        link->Release();
        return Failure(L"SetPath", result);
    }
    if (!Field(fields, 3).empty())
        link->SetArguments(Field(fields, 3).c_str());
    if (!Field(fields, 4).empty())
        link->SetWorkingDirectory(Field(fields, 4).c_str());
    if (!Field(fields, 5).empty())
        link->SetIconLocation(Field(fields, 5).c_str(), _wtoi(Field(fields, 6).c_str()));
    if (!Field(fields, 7).empty())
        link->SetDescription(Field(fields, 7).c_str());
    IPersistFile* file = nullptr;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    // A failed QueryInterface leaves its result in place, so it is reported below under "Save"
    // too.
    if (SUCCEEDED(result)) {
        result = file->Save(Field(fields, 1).c_str(), TRUE);
        file->Release();
    }
    link->Release();
    return FAILED(result) ? Failure(L"Save", result) : std::wstring(L"OK");
}

} // namespace

// Reads the whole batch, answers each command in order and writes one line for each. Exit code 2
// means wrong arguments and 1 means a file could not be opened. Otherwise the result is 0, even
// when commands fail.
int wmain(int argc, wchar_t* argv[])
{
    if (argc != 3) {
        fwprintf(stderr, L"usage: lnk_peer BATCH OUTPUT\n");
        return 2;
    }
    FILE* input = _wfopen(argv[1], L"rb");
    FILE* output = _wfopen(argv[2], L"wb");
    if (!input || !output) {
        fwprintf(stderr, L"lnk_peer: cannot open the batch or output file\n");
        return 1;
    }
    // COM must be initialised before Read or Create calls CoCreateInstance.
    CoInitialize(nullptr);
    std::string content;
    char buffer[4096];
    for (size_t count; (count = fread(buffer, 1, sizeof buffer, input)) > 0;)
        content.append(buffer, count);
    fclose(input);

    size_t start = 0;
    while (start < content.size()) {
        // A last line without "\n" still counts. A trailing "\r" is dropped, so CRLF batches work.
        // Blank lines produce no output line.
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::vector<std::wstring> fields = Split(FromUtf8(line));
        std::wstring answer;
        // Split always returns at least one field, so fields[0] exists.
        if (fields[0] == L"read")
            answer = Read(Field(fields, 1));
        else if (fields[0] == L"create")
            answer = Create(fields);
        else
            answer = L"ERR\tunknown command";
        // Every answer, even for an unknown command, is prefixed with the command and the link
        // field so output lines can be matched to batch lines.
        const std::string out =
            ToUtf8(fields[0] + L"\t" + Field(fields, 1) + L"\t" + answer) + "\n";
        fwrite(out.data(), 1, out.size(), output);
    }
    fclose(output);
    CoUninitialize();
    return 0;
}
