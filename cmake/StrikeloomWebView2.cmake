# WebView2's SDK for the window program: the NuGet package
# Microsoft.Web.WebView2, restored once into the build tree with the .NET
# SDK's `dotnet restore` (a project that only downloads the package) and
# kept there. Its headers (build/native/include) are used as they are; its
# loader, WebView2Loader.dll, goes beside the program, which loads it at run
# time from its own folder.
set(STRIKELOOM_WEBVIEW2_VERSION 1.0.2903.40)
set(webview2_restore ${PROJECT_BINARY_DIR}/webview2-restore)
set(webview2_packages ${PROJECT_BINARY_DIR}/nuget-packages)
set(STRIKELOOM_WEBVIEW2_ROOT ${webview2_packages}/microsoft.web.webview2/${STRIKELOOM_WEBVIEW2_VERSION}
  CACHE INTERNAL "The restored package Microsoft.Web.WebView2")

if(NOT EXISTS ${STRIKELOOM_WEBVIEW2_ROOT}/build/native/include/WebView2.h)
  find_program(STRIKELOOM_DOTNET dotnet NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(MAKE_DIRECTORY ${webview2_restore})
  file(WRITE ${webview2_restore}/webview2-restore.csproj [[
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup>
    <TargetFramework>net$(BundledNETCoreAppPackageVersion.Split('.')[0]).0</TargetFramework>
  </PropertyGroup>
  <ItemGroup>
    <PackageDownload Include="Microsoft.Web.WebView2" Version="[@version@]" />
  </ItemGroup>
</Project>
]])
  file(READ ${webview2_restore}/webview2-restore.csproj project_text)
  string(REPLACE "@version@" "${STRIKELOOM_WEBVIEW2_VERSION}" project_text "${project_text}")
  file(WRITE ${webview2_restore}/webview2-restore.csproj "${project_text}")
  message(STATUS "Restoring Microsoft.Web.WebView2 ${STRIKELOOM_WEBVIEW2_VERSION} with dotnet")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1
      ${STRIKELOOM_DOTNET} restore ${webview2_restore}/webview2-restore.csproj --packages ${webview2_packages}
    RESULT_VARIABLE restored
    OUTPUT_VARIABLE restore_output
    ERROR_VARIABLE restore_output)
  if(NOT restored EQUAL 0 OR NOT EXISTS ${STRIKELOOM_WEBVIEW2_ROOT}/build/native/include/WebView2.h)
    message(FATAL_ERROR "Microsoft.Web.WebView2 ${STRIKELOOM_WEBVIEW2_VERSION} could not be restored:\n${restore_output}")
  endif()
endif()
