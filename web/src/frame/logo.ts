import logoUrl from '@gen/logo.png';

/** The 512 × 512 logo, served under /assets/ with a hashed name. */
export const logo = logoUrl;
