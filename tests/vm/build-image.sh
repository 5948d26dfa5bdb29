#!/usr/bin/env bash
# Prepares what the test VM boots, cached in build/vm-cache/ (or $VM_CACHE):
#   vmlinux         Debian 12's own kernel, the package linux-image-amd64
#                   depends on, fetched with apt-get download and unpacked
#                   (never installed on this machine), taken out of its
#                   compressed image: QEMU starts it at its PVH entry, which
#                   saves the firmware's boot path and the decompression
#                   (seconds under software emulation);
#   initramfs.img   the static busybox, tests/vm/initramfs-init.sh as /init
#                   and the kernel modules the guest needs, in load order.
# Each is made again when one of its inputs changes: the kernel package's
# version, the init script, busybox, the list of modules below.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
cache=${VM_CACHE:-$top/build/vm-cache}

# virtio_pci and 9pnet_virtio carry the host's files, 9p and overlay mount
# them writable, evdev and uinput are what the tests are about, and
# virtio-rng feeds the guest's entropy pool early (GLib and GTK want random
# numbers at start-up).
modules=(virtio_pci 9pnet_virtio 9p overlay evdev uinput virtio-rng)

say() { echo "vm-image: $*" >&2; }
die() { say "$*"; exit 1; }
as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

# "linux-image-6.1.0-58-amd64 6.1.194-1": the package linux-image-amd64
# depends on, and its version.
kernel_package() {
  apt-cache show --no-all-versions linux-image-amd64 2>/dev/null |
    sed -n 's/^Depends:.*\(linux-image-[0-9][^ ,]*-amd64\) (= \([^)]*\)).*/\1 \2/p'
}

wanted=$(kernel_package)
if [[ -z $wanted ]]; then
  say "apt knows no linux-image-amd64 yet: updating its package lists"
  as_root apt-get update -qq || true
  wanted=$(kernel_package)
fi
if [[ -z $wanted ]]; then
  [[ -f $cache/kernel.stamp ]] || die "apt knows no linux-image-amd64 package: is this Debian 12 with its main archive?"
  wanted=$(cat "$cache/kernel.stamp")
  say "apt knows no linux-image-amd64: using the cached $wanted"
fi
read -r package version <<<"$wanted"
release=${package#linux-image-}

work=$(mktemp -d "$cache/work.XXXXXX")
trap 'rm -rf "$work"' EXIT

fetch_kernel() {
  local apt_options=()
  [[ $(id -u) -eq 0 ]] && apt_options=(-o APT::Sandbox::User=root)
  (cd "$work" && apt-get download -qq "${apt_options[@]}" "$package=$version")
}

if [[ ! -f $cache/vmlinux || "$(cat "$cache/kernel.stamp" 2>/dev/null)" != "$wanted" ||
  "$(cat "$cache/modules/wanted" 2>/dev/null)" != "${modules[*]}" ]]; then
  say "fetching $package $version"
  if ! fetch_kernel; then
    # A stale list can name a version the archive no longer has.
    say "updating apt's package lists and trying again"
    as_root apt-get update -qq
    wanted=$(kernel_package)
    read -r package version <<<"$wanted"
    release=${package#linux-image-}
    fetch_kernel || die "cannot download $package $version"
  fi
  say "unpacking $package"
  mkdir "$work/root"
  dpkg-deb -x "$work"/"$package"_*.deb "$work/root"
  moddir=$work/root/lib/modules/$release
  [[ -d $moddir ]] || moddir=$work/root/usr/lib/modules/$release
  [[ -d $moddir ]] || die "$package has no modules for $release"
  busybox depmod -b "${moddir%/lib/modules/*}" "$release"

  # Each wanted module after the modules it needs (modules.dep lists all of
  # them, direct or not).
  declare -A path_of deps_of loaded
  while IFS= read -r line; do
    path=${line%%:*}
    name=${path##*/}
    name=${name%.ko}
    path_of[${name//-/_}]=$path
    deps_of[$path]=${line#*:}
  done <"$moddir/modules.dep"
  order=()
  add() {
    local dep
    [[ -n ${loaded[$1]:-} ]] && return
    loaded[$1]=1
    for dep in ${deps_of[$1]}; do add "$dep"; done
    order+=("$1")
  }
  for module in "${modules[@]}"; do
    name=${module//-/_}
    if [[ -n ${path_of[$name]:-} ]]; then
      add "${path_of[$name]}"
    elif ! grep -q -e "/$module.ko\$" -e "/$name.ko\$" "$moddir/modules.builtin"; then
      die "$package has no module $module"
    fi
  done

  rm -rf "$cache/modules" "$cache/vmlinux" "$cache/kernel.stamp"
  mkdir "$cache/modules"
  for path in "${order[@]}"; do
    cp "$moddir/$path" "$cache/modules/"
    echo "${path##*/}" >>"$cache/modules/load-order"
  done
  echo "${modules[*]}" >"$cache/modules/wanted"

  # The image is a small decompressor followed by the xz stream of the
  # kernel's ELF file.
  image=$work/root/boot/vmlinuz-$release
  offset=$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$image" | cut -d: -f1 | sed -n 1p)
  [[ $offset =~ ^[0-9]+$ ]] || die "no xz stream in $image"
  tail -c +$((offset + 1)) "$image" >"$work/vmlinux.xz"
  xz -dc --single-stream "$work/vmlinux.xz" >"$work/vmlinux"
  [[ $(head -c 4 "$work/vmlinux" | od -An -c | tr -d ' ') == 177ELF ]] ||
    die "the kernel in $image is no ELF file"
  mv "$work/vmlinux" "$cache/vmlinux"
  echo "$wanted" >"$cache/kernel.stamp"
fi
[[ -f $cache/vmlinux && -f $cache/modules/load-order ]] || die "the kernel's cache is incomplete"

busybox=$(command -v busybox || true)
if [[ -z $busybox ]] || ldd "$busybox" >/dev/null 2>&1; then
  die "the initramfs needs a static busybox: install busybox-static (tools/setup.sh does)"
fi
stamp=$( {
  cat "$cache/kernel.stamp" "$here/initramfs-init.sh" "$cache/modules/load-order"
  sha256sum "$busybox"
} | sha256sum)
if [[ ! -f $cache/initramfs.img || "$(cat "$cache/initramfs.stamp" 2>/dev/null)" != "$stamp" ]]; then
  say "making the initramfs"
  staging=$work/initramfs
  mkdir -p "$staging"/{bin,dev,proc,sys,lower,rw,newroot,lib/modules}
  cp "$busybox" "$staging/bin/busybox"
  cp "$here/initramfs-init.sh" "$staging/init"
  chmod 755 "$staging/init"
  cp "$cache/modules"/* "$staging/lib/modules/"
  (cd "$staging" && find . | busybox cpio -o -H newc 2>/dev/null) >"$cache/initramfs.img.new"
  mv "$cache/initramfs.img.new" "$cache/initramfs.img"
  echo "$stamp" >"$cache/initramfs.stamp"
fi
