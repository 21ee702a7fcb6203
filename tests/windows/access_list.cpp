// A file's access list (its DACL), as a sysop sets it in the file's properties and as another
// program reads it: access_list PATH prints it in SDDL; access_list PATH SDDL sets it first
// (SetFileSecurity sets it as given: nothing of the directory's is merged in).
#include <windows.h>
// after windows.h
#include <sddl.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  if (argc == 3) {
    PSECURITY_DESCRIPTOR given = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(argv[2], SDDL_REVISION_1, &given,
                                                              nullptr) ||
        !SetFileSecurityA(argv[1], DACL_SECURITY_INFORMATION, given)) {
      std::printf("not set: error %lu\n", GetLastError());
      return 1;
    }
    LocalFree(given);
  }
  DWORD size = 0;
  GetFileSecurityA(argv[1], DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  auto* descriptor = static_cast<PSECURITY_DESCRIPTOR>(LocalAlloc(LPTR, size));
  char* text = nullptr;
  if (descriptor == nullptr ||
      !GetFileSecurityA(argv[1], DACL_SECURITY_INFORMATION, descriptor, size, &size) ||
      !ConvertSecurityDescriptorToStringSecurityDescriptorA(
          descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    std::printf("not read: error %lu\n", GetLastError());
    return 1;
  }
  std::printf("%s\n", text);
  return 0;
}
